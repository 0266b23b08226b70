/*
 * Writes one table cell as a new centred item in Courier New; the table takes the item in place of
 * any earlier one at that cell.
 */
#include "sensortable.h"

#include <QTableWidget>

void setSensorCell(QTableWidget *table, int row, int column, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    QFont font = item->font();
    font.setFamily(QStringLiteral("Courier New"));
    item->setFont(font);
    item->setTextAlignment(Qt::AlignCenter);
    table->setItem(row, column, item);
}
