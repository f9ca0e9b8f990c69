#include "gui/pages/parameters/AndonParametreOku.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/shell/UDil.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

constexpr int kBodyMargin = 8;
const QString kUnknown = QStringLiteral("-1");

QLabel* boldValue(const QString& name, QWidget* parent) {
    QLabel* label = namedLabel(qPrintable(name), kUnknown, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

TFAndonParametreOku::TFAndonParametreOku(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    const ProjectGlobals& g = ctx_.g;
    setObjectName("FAndonParametreOku");
    setWindowTitle(qtext(g, UDil::sAndonParametersCaption));
    setModal(true);

    auto* bar = new QToolBar(this);
    bar->setObjectName("ToolBar1");
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* acik = new QAction(qtext(g, UDil::sClose), this);
    acik->setObjectName("acik");
    bar->addAction(acik);
    connect(acik, &QAction::triggered, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin);
    grid->addWidget(plainLabel(qtext(g, UDil::sAndonMelody), this), 0, 1, Qt::AlignRight);
    grid->addWidget(plainLabel(qtext(g, UDil::sAndonTimeOut), this), 0, 2, Qt::AlignRight);
    for (int f = 1; f <= kAndonFunctions; ++f) {
        grid->addWidget(plainLabel(QStringLiteral("Andon Function %1").arg(f), this), f, 0);
        melodi_[static_cast<std::size_t>(f - 1)] = boldValue(QStringLiteral("melodi%1").arg(f), this);
        TimeOut_[static_cast<std::size_t>(f - 1)] = boldValue(QStringLiteral("TimeOut%1").arg(f), this);
        grid->addWidget(melodi_[static_cast<std::size_t>(f - 1)], f, 1);
        grid->addWidget(TimeOut_[static_cast<std::size_t>(f - 1)], f, 2);
    }
    MelodiCalma_ = boldValue(QStringLiteral("MelodiCalma"), this);
    YanSon_ = boldValue(QStringLiteral("YanSon"), this);
    grid->addWidget(plainLabel(qtext(g, UDil::sAndonMelodyTime), this), kAndonFunctions + 1, 0, 1, 2);
    grid->addWidget(MelodiCalma_, kAndonFunctions + 1, 2);
    grid->addWidget(plainLabel(qtext(g, UDil::sAndonFlipFlopTime), this), kAndonFunctions + 2, 0, 1, 2);
    grid->addWidget(YanSon_, kAndonFunctions + 2, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addLayout(grid);
}

void TFAndonParametreOku::load(UiHooks& ui) {
    const auto address = static_cast<std::uint8_t>(ctx_.g.targetAddress);
    const std::optional<AndonParameters> p = ctx_.line.call([&] { return readAndonParameters(ctx_.operation(ui), address); });
    if (p) inWindow([&] { show(*p); });
}

// A member named show hides QWidget::show() for calls through this class, so the dialog is opened
// by other means, such as exec().
void TFAndonParametreOku::show(const AndonParameters& p) {
    for (std::size_t f = 0; f < kAndonFunctions; ++f) {
        melodi_[f]->setText(QString::number(p.melody[f]));
        TimeOut_[f]->setText(QString::number(p.timeoutSeconds[f]));
    }
    MelodiCalma_->setText(QString::number(p.melodyMs));
    YanSon_->setText(QString::number(p.flipFlopMs));
}

}  // namespace zet
