// One cell of the character table: a character (or "CST" for a hand-edited one, "NA" for one
// that does not exist), or a row label.
#ifndef GLYPHSMITH_TABLECELL_H
#define GLYPHSMITH_TABLECELL_H

#include <QFont>
#include <QTableWidgetItem>

namespace glyphsmith {

class TableCell : public QTableWidgetItem
{
public:
    TableCell(QFont font, int code, bool custom, bool notAvailable);
    explicit TableCell(const QString &label);

    int code = -1;
    bool notAvailable = false;
};

} // namespace glyphsmith

#endif
