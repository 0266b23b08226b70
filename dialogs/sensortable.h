#ifndef SENSORTABLE_H
#define SENSORTABLE_H

#include <QString>

class QTableWidget;

// Writes one cell of a 1-Wire dialog's table: a new item in a fixed-pitch font, centred.
void setSensorCell(QTableWidget *table, int row, int column, const QString &text);

#endif
