#pragma once
// TFMain: the main window. Menus, toolbar and actions start every function as a modal wizard;
// the client area shows the tiled background.

#include <QMainWindow>

#include <QPixmap>

#include "gui/shell/AppContext.h"
#include "gui/shell/MainActions.h"
#include "gui/shell/PageCatalog.h"

class QMdiArea;
class QMenu;
class QToolButton;

namespace zet {

// The background tile of the client area (320 x 240).
QPixmap BackgroundTile();

class TFMain : public QMainWindow {
    Q_OBJECT
public:
    // `pages` are the pages this program has; actions needing others stay disabled.
    TFMain(AppContext& ctx, PageCatalog pages, QWidget* parent = nullptr);

    QAction* action(const char* name) const;
    // A production station sees the hardware-test button, which the window hides at start, with the
    // DI condition loader added to its drop-down.
    void showHardwareTests();

private:
    void FormCreate();
    void createActions();
    void createMenus();
    void createToolBar();
    QMenu* newMenu(const char* name, const QString& title, std::initializer_list<const char*> actions,
                   QWidget* parent);
    QToolButton* dropDownButton(const char* name, const QString& caption, QMenu* menu, const char* clickAction);
    bool pagesBuilt(const ActionSpec& spec) const;
    PageShow page(PageId id) const;
    void execute(const ActionSpec& spec);

    AppContext& ctx_;
    PageCatalog pages_;
    bool wizardRunning_ = false;
    QMdiArea* mdiClient_;
    QAction* tbHwTest_ = nullptr;  // the toolbar's place of the hardware-test button
};

}  // namespace zet
