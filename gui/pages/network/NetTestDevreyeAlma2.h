#pragma once
// TFNetTestDevreyeAlma2: the network test page. From its creation until it closes it polls every
// terminal of the target list over the low-level channel, a pass (one job on the line's thread, the
// window live meanwhile) 200 ms after the previous one ended, and shows per terminal its state,
// statistics, clock, counters and inputs; ChkOsd adds the OSD display units' test screen. Reset starts
// the statistics again; Save records the error percentages to a file every period (TFNetTestRecord)
// until stopped or the page closes.

#include <QDialog>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

#include "core/pages/network/NetTestDevreyeAlma2.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/WizardPage.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace zet {

// What the recording dialog hands back.
struct RecordChoice {
    int periodSeconds = NetTestRecording::kDefaultPeriodSeconds;
    QString file;
};

// TFNetTestRecord: "ZET Test Sonuçlarını Kaydet": the period in seconds (at least 1, 10 to start with)
// and the file, chosen with the save dialog.
class TFNetTestRecord : public QDialog {
    Q_OBJECT
public:
    TFNetTestRecord(const ProjectGlobals& g, QWidget* parent = nullptr);
    // Shows the dialog; the choice, or none when cancelled or no file was given.
    static std::optional<RecordChoice> Execute(const ProjectGlobals& g, QWidget* parent);
    RecordChoice choice() const;

private:
    QSpinBox* spnPeriod_;
    QLineEdit* edtFile_;
};

class TFNetTestDevreyeAlma2 : public WizardPage {
    Q_OBJECT
public:
    enum Column { v1Adres, v1Durumu, v1Receive, v1Error, v1Percentage, v1Time, v1osdVer, v1Cntr1, v1DIN1 = v1Cntr1 + 5,
                  kColumnCount = v1DIN1 + 5 };
    using RecordAsker = std::function<std::optional<RecordChoice>(QWidget* parent)>;

    // `runTimers` false leaves the passes and ticks to the caller (tests, pictures).
    explicit TFNetTestDevreyeAlma2(AppContext& ctx, QWidget* parent = nullptr, bool runTimers = true);
    ~TFNetTestDevreyeAlma2() override;

    // What the poll timer does: one pass as one job on the line's thread, then the next one 200 ms
    // after this one ended.
    void runPass();
    // What the 10-second and 1-second timers do. During a pass they reach the test between two
    // terminals.
    void tick10Seconds();
    void tick1Second();

    void setRecordAsker(RecordAsker asker) { askRecord_ = std::move(asker); }
    const NetworkTest& test() const { return test_; }
    bool recording() const { return recording_.recording(); }
    QTableWidget* grid() const { return v1_; }

    void done(int result) override;

protected:
    void pageClosing() override;

private:
    // What the window hands the test while a pass runs on the line's thread: taken up there between
    // two terminals, or by the window once the pass is over.
    struct Pending {
        std::optional<bool> osdTest;
        bool tick10 = false;
        bool tick1 = false;
    };
    class PassUi;
    // Gives `change` to the test: at once between passes, between two terminals during one.
    void toTest(const std::function<void(Pending&)>& change);
    // Gives the test what the window handed it meanwhile (on whichever thread runs the test now).
    void applyPending();

    void showRow(std::size_t index);
    void osdChanged(bool checked);
    void aTemizleExecute();
    void aKaydetExecute();
    void stopRecording();

    AppContext& ctx_;
    NetworkTest test_;
    NetTestRecording recording_;
    bool runTimers_;
    bool inPass_ = false;
    bool resetting_ = false;  // Reset opens the channel anew on the line's thread
    bool resetPending_ = false;
    std::optional<int> closePending_;
    // Set with closePending_: the pass, on the line's thread, ends before its next terminal.
    std::atomic<bool> closeRequested_ = false;
    std::mutex pendingMutex_;
    Pending pending_;
    RecordAsker askRecord_;

    QTableWidget* v1_;
    QCheckBox* ChkOsd_;
    QAction* aGeri_;
    QAction* aTemizle_;
    QAction* aKaydet_;
    QAction* acik_;
    QTimer* tmrPacketSend_;
    QTimer* sn10_;
    QTimer* sn1_;
};

}  // namespace zet
