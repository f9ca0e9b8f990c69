#pragma once
// The base of the pages that work one file or value into every terminal of the target list, with a
// report at the end (the BIOS and OSD loaders, the DI condition table, serial numbers, the password):
// the file group (the path, "Aç" with its open dialog, the file's path, size and date below), the
// operation group (status label over the bar, bound to the runner), the target list group with the
// terminal in hand and its place ("12", "2 / 5"), Cancel offered from the start, and the report.
//
// `Base` is the page's own base: OperationPage, or TerminalPage for a page that also works on the
// terminal at `spnAdres`. `Sink` is what the page's list operation tells it (ListSink, or a kind of it):
// the page hands `*this` to the operation, and the terminal in hand is shown as the list starts it.
// A page adds its groups in its own order (addFileGroup, addWorkGroup, addListColumn or addListGrid)
// among its own controls.

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/pages/common/ListReport.h"
#include "core/pages/common/TimeLeft.h"
#include "core/shell/ProjectGlobals.h"
#include "core/shell/TextPair.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/shell/FileBox.h"
#include "gui/shell/LineWorker.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"

namespace zet {

// The parts of the list-loader pages that do not depend on the page's base.
namespace listloader {

// Where a file chosen in the open dialog is kept: in a line of the settings, or for this run of the
// page only.
struct FileRules {
    SettingsLine startsFrom = kSettingsBiosFile;  // the settings line the path starts with
    const TextPair* filter = nullptr;             // the open dialog's filter ("BIOS (*.zet)|*.zet|...")
    bool kept = false;  // true: the chosen file replaces `startsFrom` in the settings
};

// "lblListe": the target list, `perLine` addresses a line.
QLabel* makeListLabel(const ProjectGlobals& g, std::size_t perLine, QWidget* parent);
// The file named, trimmed; empty, with the warning "select a file" shown, when none is.
QString namedFile(const ProjectGlobals& g, const QLineEdit& edit);
// The file's path, size and date, as the label under the path shows it.
QString fileFactsOf(const ProjectGlobals& g, const QLineEdit& edit);
// The open dialog's filter of `rules`, as the toolkit's dialog takes it.
QString fileFilterOf(const ProjectGlobals& g, const FileRules& rules);
// The report of a list, in the message dialog.
void showReport(const std::string& report);

}  // namespace listloader

template <class Base, class Sink = ListSink>
class ListLoaderPage : public Base, protected Sink {
public:
    // Where the page asks for its file (the open dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

protected:
    // Takes what the page's base takes.
    template <class First, class... Rest>
        requires(!std::is_base_of_v<ListLoaderPage, std::remove_cvref_t<First>>)
    explicit ListLoaderPage(First&& first, Rest&&... rest)
        : Base(std::forward<First>(first), std::forward<Rest>(rest)...) {}
    Q_DISABLE_COPY_MOVE(ListLoaderPage)

    struct PageAction {
        const char* name;
        const TextPair& text;
    };
    // The page's name and caption, and its toolbar: Geri (back to the target list), `actions`, Çık.
    // Commands are read framed. Returns the actions made of `actions`, in their order.
    std::vector<QAction*> addPageToolBar(const char* formName, const TextPair& caption,
                                         std::initializer_list<PageAction> actions) {
        ProjectGlobals& g = this->g_;
        this->setObjectName(formName);
        g.receiveMode = kReceiveFramed;
        this->setWindowTitle(qtext(g, caption));
        QAction* aGeri = this->addToolAction("aGeri", qtext(g, UDil::sBack));
        std::vector<QAction*> made;
        for (const PageAction& action : actions) made.push_back(this->addToolAction(action.name, qtext(g, action.text)));
        this->addToolSeparator();
        QAction* acik = this->addToolAction("acik", qtext(g, UDil::sClose));
        QObject::connect(aGeri, &QAction::triggered, this, [this] { this->leaveWith(kWizardPage2); });
        QObject::connect(acik, &QAction::triggered, this, [this] { this->leaveWith(kWizardLeave); });
        return made;
    }

    // The file group, added to the body, starting with the file of `rules.startsFrom`; its path and
    // "Aç" are locked while an operation runs.
    void addFileGroup(const listloader::FileRules& rules) {
        fileRules_ = rules;
        const FileBox file = makeFileBox(this->g_, qs(settingsLine(this->g_, rules.startsFrom)), this);
        editFileName_ = file.editFileName;
        lblDosyaBilgi_ = file.lblDosyaBilgi;
        this->body()->addWidget(file.box);
        this->lockWhileRunning(editFileName_);
        this->lockWhileRunning(file.btnAc);
        QObject::connect(file.btnAc, &QPushButton::clicked, this, [this] { chooseFile(); });
        QObject::connect(editFileName_, &QLineEdit::textChanged, this, [this] { showFile(); });
    }

    // The operation group "GBIslem", added to the body: "lblPrgBar" over "PrgBarSetupYukle", where the
    // runner shows status and progress.
    void addWorkGroup() {
        auto* workBox = namedBox("GBIslem", qtext(this->g_, UDil::sOperation), this);
        auto* workColumn = new QVBoxLayout(workBox);
        lblPrgBar_ = namedLabel("lblPrgBar", QString(), workBox);
        PrgBarSetupYukle_ = namedProgressBar("PrgBarSetupYukle", workBox);
        workColumn->addWidget(lblPrgBar_);
        workColumn->addWidget(PrgBarSetupYukle_);
        this->body()->addWidget(workBox);
        this->bindProgress(PrgBarSetupYukle_);
        this->bindStatus(lblPrgBar_);
    }

    // The target list group "GBList", added to the body, as a column: the list, and below it the
    // terminal in hand and its place.
    void addListColumn(std::size_t perLine) {
        auto* listBox = namedBox("GBList", qtext(this->g_, UDil::sTargetList), this);
        auto* listColumn = new QVBoxLayout(listBox);
        listColumn->addWidget(listloader::makeListLabel(this->g_, perLine, listBox));
        auto* workRow = new QHBoxLayout;
        workRow->addWidget(makeAddressLabel(listBox));
        workRow->addWidget(makePlaceLabel(listBox), 1);
        listColumn->addLayout(workRow);
        this->body()->addWidget(listBox);
    }

    // The action that runs the whole list from a button of the list group.
    struct ListButton {
        const char* name;
        const TextPair& caption;
    };
    struct ListGrid {
        QGridLayout* grid;  // the page's to add to
        QAction* loadAll;   // the button's action; nullptr without a button
    };
    // The target list group "GBList", added to the body, as a grid: the list over `listColumns`
    // columns, and below it the button (when given), the terminal in hand and, with `withPlace`, its
    // place.
    ListGrid addListGrid(std::size_t perLine, int listColumns, bool withPlace, const ListButton* button = nullptr) {
        auto* listBox = namedBox("GBList", qtext(this->g_, UDil::sTargetList), this);
        auto* listGrid = new QGridLayout(listBox);
        listGrid->addWidget(listloader::makeListLabel(this->g_, perLine, listBox), 0, 0, 1, listColumns);
        int column = 0;
        QAction* loadAll = nullptr;
        if (button) {
            loadAll = new QAction(qtext(this->g_, button->caption), this);
            loadAll->setObjectName(button->name);
            auto* loadButton = new QToolButton(listBox);
            loadButton->setDefaultAction(loadAll);
            listGrid->addWidget(loadButton, 1, column++);
        }
        listGrid->addWidget(makeAddressLabel(listBox), 1, column++);
        if (withPlace) listGrid->addWidget(makePlaceLabel(listBox), 1, column);
        this->body()->addWidget(listBox);
        return {listGrid, loadAll};
    }

    // Cancel is there from the start; while idle it has nothing to stop.
    void offerCancel(QAction* cancel) {
        cancel_ = cancel;
        this->setStopAction(cancel);
        cancel->setEnabled(true);
    }
    // After a list: Cancel stays offered, unless it ended the list (then until the next list).
    void offerCancelAgain() { cancel_->setEnabled(!this->ui().stopRequested()); }

    // The file named; empty, with the warning shown, when none is.
    QString namedFile() const { return listloader::namedFile(this->g_, *editFileName_); }
    // The file as it is now: its path, size and date, so the technician sees which file goes out.
    void showFile() { lblDosyaBilgi_->setText(listloader::fileFactsOf(this->g_, *editFileName_)); }
    // The report at the end of a list that ran.
    void showReport(bool ran, const std::string& report) const {
        if (ran) listloader::showReport(report);
    }

    // The place of the terminal in hand as "lblSira" shows it: "2 / 5" in the page's language.
    virtual QString placeText(std::size_t index, std::size_t count) const {
        return listPlaceText(this->g_, index, count);
    }
    // In the window, as the list starts the terminal at `address`, before the labels show it.
    virtual void terminalInHand(int /*address*/) {}

    QLabel* statusLabel() const { return lblPrgBar_; }
    QProgressBar* progressBar() const { return PrgBarSetupYukle_; }

private:
    QLabel* makeAddressLabel(QWidget* parent) { return zetAdr_ = namedLabel("zetAdr", QString(), parent); }
    // The place label, and beside it the time the rest of the list takes at the pace so far ("lblKalan").
    QWidget* makePlaceLabel(QWidget* parent) {
        auto* place = new QWidget(parent);
        auto* row = new QHBoxLayout(place);
        row->setContentsMargins(0, 0, 0, 0);
        lblSira_ = namedLabel("lblSira", QString(), place);
        lblKalan_ = namedLabel("lblKalan", QString(), place);
        row->addWidget(lblSira_);
        row->addWidget(lblKalan_, 1);
        return place;
    }

    void chooseFile() {
        const QString file = chooseFile_(this, listloader::fileFilterOf(this->g_, fileRules_));
        if (file.isEmpty()) return;
        editFileName_->setText(file);
        if (fileRules_.kept) setSettingsLine(this->g_, fileRules_.startsFrom, file.toStdString());
    }

    // Called by the list on the line's thread: the widgets are the window's.
    void terminalStarted(std::size_t index, std::size_t count, int address) override {
        const QString place = lblSira_ ? placeText(index, count) : QString();
        const auto left = listLeft_.terminalStarted(index, count);
        const QString leftText = left ? qs(timeLeftText(*left, this->g_.text(UDil::sTimeLeft))) : QString();
        inWindow([&] {
            terminalInHand(address);
            zetAdr_->setText(QString::number(address));
            if (lblSira_) lblSira_->setText(place);
            if (lblKalan_) lblKalan_->setText(leftText);
        });
    }

    FileChooser chooseFile_ = chooseOpenFile;
    listloader::FileRules fileRules_;
    QAction* cancel_ = nullptr;
    QLineEdit* editFileName_ = nullptr;
    QLabel* lblDosyaBilgi_ = nullptr;
    QLabel* lblPrgBar_ = nullptr;
    QProgressBar* PrgBarSetupYukle_ = nullptr;
    QLabel* zetAdr_ = nullptr;
    QLabel* lblSira_ = nullptr;
    QLabel* lblKalan_ = nullptr;
    ListTimeLeft listLeft_{this->g_.clock};  // on the line's thread
};

}  // namespace zet
