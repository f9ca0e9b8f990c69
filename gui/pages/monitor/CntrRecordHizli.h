#pragma once
// TFCntrRecordHizli: page 3 of "DI Kayıt". The fast counter recording of the target list into a
// record file (the rules are core/pages/monitor/CounterRecording): the file chosen, "Sayaçlı Kayıt"
// prepares and records until "Dur", which puts every terminal back; the cycle and line counts and
// the elapsed time are shown every second.

#include <atomic>
#include <functional>
#include <memory>

#include <QString>

#include "core/pages/monitor/CounterRecording.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/OperationPage.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace zet {

class TFCntrRecordHizli : public OperationPage {
    Q_OBJECT
public:
    // Where "Dosya Oluştur" asks for the file (the save dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter, const QString& folder)>;

    explicit TFCntrRecordHizli(AppContext& ctx, QWidget* parent = nullptr);
    ~TFCntrRecordHizli() override;

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    const RecordingResult& lastResult() const { return lastResult_; }

private:
    // The page's runner for the recording: between two cycles, on the line's thread, it hands the
    // figures to the window when tmr1s asked for them.
    class FiguresUi final : public ForwardingUi {
    public:
        FiguresUi(UiHooks& inner, TFCntrRecordHizli& page) : ForwardingUi(inner), page_(page) {}
        void processEvents() override;
        std::atomic<bool> wanted = false;

    private:
        TFCntrRecordHizli& page_;
    };

    void btnOlusturClick();
    void aSayacliExecute();
    // Opens the channel on the line's thread; empty when it opened, else why not.
    std::string openChannel();
    void showFigures(const RecordingFigures& f);

    AppContext& ctx_;
    FiguresUi figuresUi_;
    CounterRecording recording_;  // runs on the line's thread only
    bool channelOpen_ = false;
    RecordingResult lastResult_;
    FileChooser chooseFile_;
    QLineEdit* EditFileName_ = nullptr;
    QLabel* lblIslem_ = nullptr;
    QLabel* lblCevrim_ = nullptr;
    QLabel* lSure_ = nullptr;
    QTimer* tmr1s_ = nullptr;
};

}  // namespace zet
