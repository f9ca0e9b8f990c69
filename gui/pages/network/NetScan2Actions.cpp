// The scan list's service actions: the popup menu of the detailed scan's grid and what its items do
// with the selected terminal. The rules and the loads live in the core (ScanListActions); this file
// binds them to the menu, the input boxes, the open dialog and the page's label and bar.

#include "gui/pages/network/NetScan2.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTableWidget>

#include "gui/pages/parameters/Parametre2.h"
#include "gui/pages/parameters/Parametre3.h"
#include "gui/shell/ScanGrid.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/QtText.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

// The object name lets the item be found by name, independent of the translated caption.
QAction* namedAction(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

QMenu* namedSubmenu(QMenu* menu, const char* name, const QString& caption) {
    QMenu* sub = menu->addMenu(caption);
    sub->setObjectName(name);
    // The item in the popup is the submenu's action: it carries the same name, for enabling.
    sub->menuAction()->setObjectName(name);
    return sub;
}

QString chooseAnyFile(QWidget* parent) { return chooseOpenFile(parent, QString()); }

// The ok flag separates cancelling from confirming an empty box: the first returns no value, the
// second an empty string that the caller has to judge.
std::optional<QString> askWithInputBox(QWidget* parent, const QString& title, const QString& prompt,
                                       const QString& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
}

// A menu caption shows "&" as a shortcut mark; a path shows it as it is.
QString captionOfPath(const std::string& path) { return qs(path).replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

// Builds the menu once, from the constructor. The default file dialog and input box are set here,
// so a replacement given through the setters must come after construction.
void TFNetScan2::createPopupMenu() {
    const ProjectGlobals& g = ctx_.g;
    chooseOpenFile_ = chooseAnyFile;
    askText_ = askWithInputBox;
    lastBiosFile_ = settingsLine(g, kSettingsBiosFile);
    lastItFile_ = settingsLine(g, kSettingsItFile);
    lastQcFile_ = settingsLine(g, kSettingsQcFile);

    PopupMenu1_ = new QMenu(v1_);
    PopupMenu1_->setObjectName("PopupMenu1");
    PMPrm1_ = namedAction(PopupMenu1_, "PMPrm1", qtext(g, UDil::sMenuParameter1));
    PMPrm2_ = namedAction(PopupMenu1_, "PMPrm2", qtext(g, UDil::sMenuParameter2));
    PMPrm3_ = namedAction(PopupMenu1_, "PMPrm3", qtext(g, UDil::sMenuParameter3));
    PMPrm4_ = namedAction(PopupMenu1_, "PMPrm4", qtext(g, UDil::sMenuParameter4));
    SetRealTimeClock_ = namedAction(PopupMenu1_, "SetRealTimeClock", qtext(g, UDil::sMenuSetClock));
    PMBiosYukle_ = namedSubmenu(PopupMenu1_, "PMBiosYukle", qtext(g, UDil::sKeyZetLoadBios));
    QAction* biosChoose = namedAction(PMBiosYukle_, "PSMBiosDosyaSec", qtext(g, UDil::sMenuSelectFile));
    PSMBiosEnson_ = namedAction(PMBiosYukle_, "PSMBiosEnson", QString());
    ITYkle1_ = namedSubmenu(PopupMenu1_, "ITYkle1", qtext(g, UDil::sMenuItLoad));
    QAction* itChoose = namedAction(ITYkle1_, "PSMITDosyaSec", qtext(g, UDil::sMenuItSelectFile));
    PSMITEnson_ = namedAction(ITYkle1_, "PSMITEnson", QString());
    PMHataKodu_ = namedSubmenu(PopupMenu1_, "PMHataKodu", qtext(g, UDil::sQcWriteErrorCode));
    QAction* qcChoose = namedAction(PMHataKodu_, "PSMDosyaSec", qtext(g, UDil::sMenuSelectFile));
    PSMEnSon_ = namedAction(PMHataKodu_, "PSMEnSon", QString());
    showLastFile(PSMBiosEnson_, lastBiosFile_);
    showLastFile(PSMITEnson_, lastItFile_);
    showLastFile(PSMEnSon_, lastQcFile_);

    connect(PopupMenu1_, &QMenu::aboutToShow, this, &TFNetScan2::preparePopupMenu);
    // The inner lambda copies the action, because the parameter ends with this call while the
    // connection lives on.
    const auto on = [this](QAction* item, RowAction action) {
        connect(item, &QAction::triggered, this, [this, action] { runRowAction(action); });
    };
    on(PMPrm1_, RowAction::Parameter1);
    on(PMPrm2_, RowAction::Parameter2);
    on(PMPrm3_, RowAction::Parameter3);
    on(PMPrm4_, RowAction::Parameter4);
    on(SetRealTimeClock_, RowAction::Clock);
    connect(biosChoose, &QAction::triggered, this, [this] { chooseFileAndRun(RowAction::Bios); });
    connect(itChoose, &QAction::triggered, this, [this] { chooseFileAndRun(RowAction::It); });
    connect(qcChoose, &QAction::triggered, this, [this] { chooseFileAndRun(RowAction::QcErrorCodes); });
    // The path is read from the member when the item is clicked, not when it is connected, so a
    // file chosen later in the session is the one that gets loaded.
    connect(PSMBiosEnson_, &QAction::triggered, this, [this] { runRowAction(RowAction::Bios, lastBiosFile_); });
    connect(PSMITEnson_, &QAction::triggered, this, [this] { runRowAction(RowAction::It, lastItFile_); });
    connect(PSMEnSon_, &QAction::triggered, this, [this] { runRowAction(RowAction::QcErrorCodes, lastQcFile_); });
}

void TFNetScan2::showLastFile(QAction* item, const std::string& path) {
    item->setEnabled(!path.empty());
    // Without a path the item shows a general caption. With one it shows the path, its ampersands
    // doubled: "A&B.bin" is passed as "A&&B.bin" and displayed as "A&B.bin".
    item->setText(path.empty() ? qtext(ctx_.g, UDil::sLastLoadedFile) : captionOfPath(path));
}

void TFNetScan2::preparePopupMenu() {
    const int row = selectedRow();
    // With no row selected a default PopupEnabling is used, so rows_ is never indexed with -1.
    const PopupEnabling e = row < 0 ? PopupEnabling{} : popupEnablingOf(ctx_.g, rows_[static_cast<std::size_t>(row)]);
    PMPrm1_->setEnabled(e.parameter1);
    PMPrm2_->setEnabled(e.parameter2);
    PMPrm3_->setEnabled(e.parameter3);
    PMPrm4_->setEnabled(e.parameter4);
    PMBiosYukle_->menuAction()->setEnabled(e.bios);
    PMHataKodu_->menuAction()->setEnabled(e.qcErrorCodes);
    // The clock and the IT load are offered for every row.
    SetRealTimeClock_->setEnabled(true);
    ITYkle1_->menuAction()->setEnabled(true);
}

void TFNetScan2::chooseFileAndRun(RowAction action) {
    ProjectGlobals& g = ctx_.g;
    if (running()) {
        WarningDialog(qtext(g, UDil::sWaitForScan));
        return;
    }
    const QString chosen = chooseOpenFile_(this);
    if (chosen.isEmpty()) return;
    const std::string path = chosen.toStdString();
    // The choice becomes the last file of its kind at once, in the menu and in the settings.
    switch (action) {
    case RowAction::Bios:
        lastBiosFile_ = path;
        setSettingsLine(g, kSettingsBiosFile, path);
        showLastFile(PSMBiosEnson_, path);
        break;
    case RowAction::It:
        lastItFile_ = path;
        setSettingsLine(g, kSettingsItFile, path);
        showLastFile(PSMITEnson_, path);
        break;
    case RowAction::QcErrorCodes:
        lastQcFile_ = path;
        setSettingsLine(g, kSettingsQcFile, path);
        showLastFile(PSMEnSon_, path);
        break;
    default: return;
    }
    runRowAction(action, path);
}

void TFNetScan2::runRowAction(RowAction action, const std::string& file) {
    ProjectGlobals& g = ctx_.g;
    if (running()) {
        WarningDialog(qtext(g, UDil::sWaitForScan));
        return;
    }
    const int row = selectedRow();
    if (row < 0) return;
    const ScanRow value = rows_[static_cast<std::size_t>(row)];
    v1_->setEnabled(false);
    // The port is opened at the row's rate on the line's thread, with the page's actions locked
    // meanwhile; why it did not open is read there too.
    std::string failure;
    const bool prepared = runOperation([&](UiHooks&) {
        const std::uint8_t step = prepareRowPort(ctx_.port, value);
        if (step != 0) failure = PortOpenFailureMessage(ctx_.port, g.comPortNumber, step);
    });
    if (!prepared || !failure.empty()) {
        if (!failure.empty()) ErrorDialog(qs(failure));
        v1_->setEnabled(true);
        return;
    }
    switch (action) {
    case RowAction::Parameter1: setParameterByInput(row, value, 1); break;
    case RowAction::Parameter4: setParameterByInput(row, value, 4); break;
    case RowAction::Parameter2: setParameterByDialog(row, value, 2); break;
    case RowAction::Parameter3: setParameterByDialog(row, value, 3); break;
    case RowAction::Clock: setClock(row, value); break;
    case RowAction::Bios: loadBiosFile(row, value, file); break;
    case RowAction::It: loadItFile(row, value, file); break;
    case RowAction::QcErrorCodes: loadQcFile(value, file); break;
    }
    v1_->setEnabled(true);
}

void TFNetScan2::setParameterByInput(int row, const ScanRow& value, int parameter) {
    ProjectGlobals& g = ctx_.g;
    const bool first = parameter == 1;
    const auto text = askText_(this, qtext(g, UDil::sParameterInputTitle),
                               qtext(g, first ? UDil::sEnterParameter1 : UDil::sEnterParameter4), QString());
    if (!text) return;
    const std::string typed = text->trimmed().toStdString();
    std::optional<int> number;
    if (first) {
        if (const auto v = parameter1FromText(typed)) number = *v;
    } else if (const auto v = parameter4FromText(typed)) {
        number = *v;
    }
    if (!number) {
        ErrorDialog(qtext(g, first ? UDil::sBadParameterValue : UDil::sValueOutOfRange));
        return;
    }
    const auto address = static_cast<std::uint8_t>(value.address);
    std::uint8_t r = 0;
    runOperation([&](UiHooks&) {
        r = first ? setRowParameter1(ctx_.port, address, static_cast<std::uint16_t>(*number))
                  : setRowParameter4(ctx_.port, address, static_cast<std::uint8_t>(*number));
    });
    // A write the terminal did not take is told in the toolkit's plain message box.
    if (r != 0) {
        PlainMessageBox(qs(ResultText(g, r)));
        return;
    }
    ScanRow updated = value;
    updated.parameters[first ? 0 : 3] = *number;
    updateRow(row, updated);
}

void TFNetScan2::setParameterByDialog(int row, const ScanRow& value, int parameter) {
    // The dialogs get no address argument; the terminal to work on is passed through the globals
    // and must be set before Execute. It stays set afterwards.
    ctx_.g.targetAddress = value.address;
    // Goes in as the value now listed and comes back as the value the dialog applied. Parameter 2
    // is element 1, parameter 3 element 2.
    std::int32_t written = value.parameters[static_cast<std::size_t>(parameter - 1)];
    const bool applied = parameter == 2 ? TFParametre2::Execute(ctx_, written, ParameterDialogMode::Standalone)
                                        : TFParametre3::Execute(ctx_, written, ParameterDialogMode::Standalone);
    // Not applied: the row keeps its old value.
    if (!applied) return;
    ScanRow updated = value;
    updated.parameters[static_cast<std::size_t>(parameter - 1)] = written;
    updateRow(row, updated);
}

void TFNetScan2::setClock(int row, const ScanRow& value) {
    ClockOutcome outcome;
    runOperation([&](UiHooks&) { outcome = setRowClock(ctx_.port, static_cast<std::uint8_t>(value.address)); });
    if (outcome.result != 0) {
        PlainMessageBox(qs(ResultText(ctx_.g, outcome.result)));
        return;
    }
    ScanRow updated = value;
    updated.dateTime = outcome.dateTime;
    updateRow(row, updated);
}

void TFNetScan2::loadBiosFile(int row, const ScanRow& value, const std::string& file) {
    ProjectGlobals& g = ctx_.g;
    std::optional<BiosGeneration> chosen;
    const std::uint16_t hardware = rowVersionsOf(value).hardware;
    if (hardware == 0) {
        // A terminal in setup mode cannot say which generation it is: the user does.
        const QString title = QStringLiteral("ZET ") + qtext(g, UDil::sHardwareVersion);
        const auto text = askText_(this, title, qtext(g, UDil::sEnterGeneration), QStringLiteral("50"));
        if (!text) return;
        bool isNumber = false;
        text->trimmed().toInt(&isNumber);
        if (!isNumber) return;
        chosen = biosGenerationFromText(text->trimmed().toStdString());
        if (!chosen) {
            ErrorDialog(qtext(g, UDil::sInvalidValue));
            return;
        }
    }
    const GenerationChoice generation = generationForTerminal(hardware, chosen);
    if (!generation.generation) {
        ErrorDialog(qs(ResultText(g, generation.result)));
        return;
    }
    const auto address = static_cast<std::uint8_t>(value.address);
    LoadOutcome outcome;
    showProcessBar(true);
    runOperation([&](UiHooks& ui) { outcome = loadBios(ctx_.operation(ui), address, *generation.generation, file); });
    removeRow(row);
    rescanAfterLoad(address, outcome, UDil::sBiosLoaded);
}

void TFNetScan2::loadItFile(int row, const ScanRow& value, const std::string& file) {
    ProjectGlobals& g = ctx_.g;
    if (rowVersionsOf(value).hardware != 50) {
        ErrorDialog(qtext(g, UDil::sZetVersionInvalid));
        return;
    }
    const auto address = static_cast<std::uint8_t>(value.address);
    // The row goes before the load: the terminal restarts with its new table.
    removeRow(row);
    lblIslem_->setText(qtext(g, UDil::sLoadingItFile));
    LoadOutcome outcome;
    showProcessBar(true);
    runOperation([&](UiHooks& ui) { outcome = loadInterpreterTable(ctx_.operation(ui), address, file); });
    rescanAfterLoad(address, outcome, UDil::sTamam);
}

void TFNetScan2::loadQcFile(const ScanRow& value, const std::string& file) {
    showProcessBar(true);
    // The load shows and logs its own outcome; the row stays as it is.
    runOperation([&](UiHooks& ui) { loadQcErrorCodes(ctx_.operation(ui), static_cast<std::uint8_t>(value.address), file); });
    showProcessBar(false);
    // The file loaded is the last QC file, whatever became of the load.
    showLastFile(PSMEnSon_, file);
}

void TFNetScan2::rescanAfterLoad(int address, const LoadOutcome& outcome, const TextPair& doneText) {
    ProjectGlobals& g = ctx_.g;
    // Whatever the load came to (a file refused before anything was sent included), the terminal gets
    // its time to restart (none when the port's device went away) and is listed again as it answers now.
    lblIslem_->setText(qtext(g, UDil::sZetResetting));
    runOperation([&](UiHooks& ui) { waitForReset(ctx_.operation(ui), kRescanResetStep); });
    showProcessBar(false);
    scanSingleAddress(address);
    if (outcome.succeeded()) {
        lblIslem_->setText(qtext(g, doneText));
    } else {
        const std::string why = outcomeText(g, outcome);
        lblIslem_->setText(qtext(g, UDil::sLoadFailed) + QStringLiteral(": ") + qs(why));
    }
}

// The bar goes back to 0 both ways, so the next load never starts with an old value. Hiding it
// does not bind another bar; the next scan does that itself.
void TFNetScan2::showProcessBar(bool shown) {
    PrgBarProcess_->setValue(0);
    PrgBarProcess_->setVisible(shown);
    if (shown) bindProgress(PrgBarProcess_);
}

}  // namespace zet
