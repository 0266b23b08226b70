#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>
#include <QMetaObject>
#include <QModelIndex>
#include <QString>

#include <functional>

#include "gfxobject.h"

class CommandSetCreationFrame;
class DataLocationForm;
class HVGfxObjects;
class HVScreenView;
class QSortFilterProxyModel;

namespace Ui {
class MainWindow;
}

// The screen designer's window: the add buttons, the objects list, the designed screen in its
// Designer and Simulation tabs, the property table, the display options, the font slots, and
// below them the command-set frame and the data-location form.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // "a:" and the rest for a path under the flash folder, "b:" and the rest under the microSD
    // folder, else the local path unchanged. A folder matches only up to a separator, so a
    // font in "obflash2" is not taken for one in "obflash".
    static QString fontModulePath(const QString &path, const QString &obFlash, const QString &microSD);

    // Seams for tests: the font picker (returns the copied file's path, or an empty text when
    // cancelled) and the colour dialog (an invalid colour when cancelled).
    std::function<QString(const QString &obFlash, const QString &microSD)> pickFont;
    std::function<QColor(const QColor &initial)> pickColor;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_addVideoPB_clicked();
    void on_addImagePB_clicked();
    void on_addTTFPB_clicked();
    void on_addSketchPB_clicked();
    void on_addButtonPB_clicked();
    void on_addSliderPB_clicked();
    void on_addNumEditPB_clicked();
    void on_addCheckboxPB_clicked();
    void on_addProgressBarPB_clicked();
    void on_addHistogramPB_clicked();
    void on_displayTW_currentChanged(int index);
    void on_deleteObjectPB_clicked();
    void on_cloneObjectPB_clicked();
    void onSelectionChanged(ObjId_t ID);
    void on_action_Exit_triggered();
    void on_action_About_triggered();
    void on_showObjectBordersCB_currentIndexChanged(int index);
    void on_manualFrameUpdatesCB_toggled(bool checked);
    void on_fontPickerPB_clicked();
    void on_fontSlotSelectionPB_currentIndexChanged(int index);
    void on_emptyFontPB_clicked();
    void on_viewSizeCB_currentIndexChanged(int index);
    void onObjectListClicked(QModelIndex index);

private:
    void setSimulationMode(bool on);
    void updateBackgroundSwatch();
    void setupObjectListView();
    void setPropertyHeaderModes();
    void showFontSlotName(int index);
    void renderTextObjects();

    Ui::MainWindow *ui;
    HVGfxObjects *objects = nullptr;
    HVScreenView *view = nullptr;
    int savedBorderMode = 0;
    QMetaObject::Connection propertyTableConnection;
    DataLocationForm *dataLocationForm = nullptr;
    CommandSetCreationFrame *commandSetCreationFrame = nullptr;
    QSortFilterProxyModel *objectListProxy = nullptr;
};

#endif
