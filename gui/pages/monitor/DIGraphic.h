#pragma once
// TFDIGraphic: the only page of "DI Grafik". Opens a record file of the fast counter recording and
// draws, for one terminal of it, the selected digital inputs as square waves, each in its own lane,
// labelled with how long each state lasted, optionally with a mark at every counter change. Needs no
// port. The file is read once; every option redraws from what is in memory.

#include <functional>
#include <memory>

#include <QString>

#include "core/formats/DifReader.h"
#include "core/pages/monitor/DiGraph.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/WizardPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPrinter;

namespace zet {

class DiChart;

class TFDIGraphic : public WizardPage {
    Q_OBJECT
public:
    // Where the page asks for the file to open (the open dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;

    explicit TFDIGraphic(AppContext& ctx, QWidget* parent = nullptr);
    ~TFDIGraphic() override;

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    // Opens `path` as "Aç" does after its dialog (the name is not stored).
    void openFile(const QString& path);
    // Prints the whole graph on one landscape page of `printer`, titled with the file, the terminal
    // and the inputs; printed to a file, the PDF is written whole (an error shown when it cannot be).
    // False when nothing is drawn, the printer cannot start or the file cannot be written.
    bool printTo(QPrinter& printer);
    // The title of the printout.
    QString printTitle() const;
    const DiGraph* graph() const { return graph_.get(); }

private:
    void aFileOpenExecute();
    void aPrintExecute();
    void acikExecute();
    void cmbZETListChange();
    // Draws the selected terminal again; `keepView`: only an option changed, the zoom stays.
    void redraw(bool keepView);
    DiOptions options() const;
    void closeFile();

    AppContext& ctx_;
    FileChooser chooseFile_;
    QString fileName_;
    std::unique_ptr<DifFile> file_;
    std::unique_ptr<DiGraph> graph_;
    QLabel* lblBilgi_;
    QComboBox* cmbZETList_;
    QListWidget* ChkDI_;
    QComboBox* cmbBirim_;
    QLabel* lblPeriod_;
    QCheckBox* chkZet21_;
    QCheckBox* chksayac_;
    QLabel* lblCursors_;
    DiChart* Chart1_;
};

}  // namespace zet
