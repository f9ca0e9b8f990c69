#pragma once
// TFDICondition: page 3 of "DI Condition". The digital-input condition table of a 5.0 terminal from an
// Intel HEX file: into the terminal at `spnAdres` ("Yükle") or into every terminal of the target list
// with a report at the end ("Listeyi Yükle"). The file is chosen for this run of the page only; the
// BIOS file of the settings is where it starts from and stays as it was.

#include <functional>

#include "core/pages/memory/DiCondition.h"
#include "gui/shell/TerminalPage.h"

class QLabel;
class QLineEdit;
class QProgressBar;

namespace zet {

class TFDICondition : public TerminalPage, private ListSink {
    Q_OBJECT
public:
    // Where the page asks for the file (the open dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;

    explicit TFDICondition(AppContext& ctx, QWidget* parent = nullptr);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    const DiConditionLoad& loader() const { return loader_; }

private:
    void btnAcClick();
    void aYukleExecute();
    void aYukleAllExecute();
    void showFile();
    // The file to load; empty (with the warning shown) when none is named.
    QString namedFile();
    void addressChanged() override;
    void terminalStarted(std::size_t index, std::size_t count, int address) override;

    DiConditionLoad loader_;
    FileChooser chooseFile_;
    QLineEdit* editFileName_;
    QLabel* lblDosyaBilgi_;
    QLabel* lblPrgBar_;
    QProgressBar* PrgBarSetupYukle_;
    QLabel* zetAdr_;
    QLabel* lblSira_;  // "2 / 5": the place of zetAdr's terminal in the list
};

}  // namespace zet
