// Widgets of a dialog under test, found by object name as a user would find them by sight.
#ifndef DIALOGWIDGETS_H
#define DIALOGWIDGETS_H

#include <QTableWidget>

template <typename T> T *child(QObject *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

inline QString cellText(QTableWidget *table, int row, int column)
{
    QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

#endif
