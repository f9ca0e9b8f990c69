#pragma once
// TFOsdZETBiosLoader: page 3 of "OsdZET Bios Yükle". One firmware file into the OSD unit behind every
// terminal of the target list, over the channel the page opens on the chosen port: the file (shown
// with its size and date), Cancel after the terminal in hand, and the report at the end. The rules
// are in core/pages/hwtest/OsdLoader.

#include <functional>

#include "core/pages/hwtest/OsdLoader.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/OperationPage.h"

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace zet {

class TFOsdZETBiosLoader : public OperationPage, private ListSink {
    Q_OBJECT
public:
    // Where the page asks for the firmware file (the open dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;

    explicit TFOsdZETBiosLoader(AppContext& ctx, QWidget* parent = nullptr);
    ~TFOsdZETBiosLoader() override;

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    const OsdBiosListLoad& loader() const { return loader_; }

protected:
    void pageClosing() override;

private:
    void btnAcClick();
    void aBiosYukleAllExecute();
    void showFile();
    void closeChannel();
    void terminalStarted(std::size_t index, std::size_t count, int address) override;

    AppContext& ctx_;
    OsdBiosListLoad loader_;
    FileChooser chooseFile_;

    QLineEdit* editFileName_;
    QLabel* lblDosyaBilgi_;
    QLabel* lblPrgBar_;
    QProgressBar* PrgBarSetupYukle_;
    QLabel* zetAdr_;
    QLabel* lblSira_;
};

}  // namespace zet
