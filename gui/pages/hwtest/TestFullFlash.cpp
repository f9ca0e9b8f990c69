#include "gui/pages/hwtest/TestFullFlash.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/shell/UDil.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

TFTestFullFlash::TFTestFullFlash(AppContext& ctx, QWidget* parent)
    : MemoryTestPage(ctx, "FTestFullFlash", UDil::sFullFlashTestCaption, UDil::sFlashTestGroup,
                     UDil::sFullFlashTestNote, {{"aBasla", UDil::sTest}, {"aDur", UDil::sStop}}, parent) {
    const ProjectGlobals& g = ctx_.g;
    // The base class's group box, so the new controls join its layout below the description.
    QWidget* box = testGroup()->parentWidget();
    chkyedek_ = new QCheckBox(qtext(g, UDil::sKeepFlashContents), box);
    chkyedek_->setObjectName("chkyedek");
    testGroup()->addWidget(chkyedek_);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(namedLabel("lblYedekDosya", qtext(g, UDil::sBackupFile), box));
    edtYedekDosya_ = new QLineEdit(box);
    edtYedekDosya_->setObjectName("edtYedekDosya");
    // The box starts unchecked and toggled comes only on a change, so the matching first state is
    // set by hand.
    edtYedekDosya_->setEnabled(false);
    fileRow->addWidget(edtYedekDosya_, 1);
    testGroup()->addLayout(fileRow);
    connect(chkyedek_, &QCheckBox::toggled, edtYedekDosya_, &QWidget::setEnabled);

    QProgressBar* bar = addProgressGroup("PrgBarFlash");
    QLabel* lblPrgBar = namedLabel("lblPrgBar", QString(), bar->parentWidget());
    // The cast relies on addProgressGroup giving its box a QVBoxLayout; position 0 puts the label
    // above the bar.
    static_cast<QVBoxLayout*>(bar->parentWidget()->layout())->insertWidget(0, lblPrgBar);
    // The phase goes above the bar; lblTus stays empty on this page.
    bindStatus(lblPrgBar);
    lockWhileRunning(chkyedek_);
    lockWhileRunning(edtYedekDosya_);
    connect(toolAction("aBasla"), &QAction::triggered, this, &TFTestFullFlash::aBaslaExecute);
}

void TFTestFullFlash::aBaslaExecute() {
    FullFlashOptions options;
    options.keepContents = chkyedek_->isChecked();
    if (options.keepContents) options.backupFile = edtYedekDosya_->text().trimmed().toStdString();
    runTest([&](UiHooks& ui) { return runFullFlashTest(ctx_.operation(ui), address(), options); });
}

}  // namespace zet
