#include "gui/pages/hwtest/OsdZETBiosLoader.h"

#include <QAction>
#include <QGridLayout>

#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

const QSize kPageSize{620, 400};
// The mark of this page's open in its failure text, so a technician's report says which open failed.
constexpr const char* kChannelOpenPlace = ":825";
// The firmware file starts from the settings' and a file chosen goes back there.
const listloader::FileRules kOsdFile{kSettingsOsdBiosFile, &UDil::sOsdFileFilter, true};

}  // namespace

TFOsdZETBiosLoader::TFOsdZETBiosLoader(AppContext& ctx, QWidget* parent)
    : ListLoaderPage(ctx.g, ctx.line, parent), ctx_(ctx), loader_(ctx.operation(ui()), *this) {
    ProjectGlobals& g = ctx_.g;
    QAction* aIptal = addPageToolBar("FOsdZETBiosLoader", UDil::sOsdZetLoadBios, {{"aIptal", UDil::sLoaderCancel}})[0];

    addFileGroup(kOsdFile);
    addWorkGroup();
    // Which terminal of the list is in hand ("2 / 5"), beside its address.
    const ListButton loadAll{"aBiosYukleAll", UDil::sOsdZetLoadBios};
    const auto [listGrid, aBiosYukleAll] = addListGrid(osdfw::kListPerLine, 2, true, &loadAll);
    listGrid->setColumnStretch(2, 1);
    body()->addStretch(1);

    g.autoRetry = 1;
    g.abortFlag = 0;
    // Iptal is offered from the start; while no load runs it has nothing to stop and only disables itself.
    offerCancel(aIptal);
    connect(aIptal, &QAction::triggered, this, [aIptal] { aIptal->setEnabled(false); });
    setCloseRefusedText(UDil::sCancelLoadFirst);
    connect(aBiosYukleAll, &QAction::triggered, this, &TFOsdZETBiosLoader::aBiosYukleAllExecute);
    setDefaultAction(aBiosYukleAll);
    showFile();
    resize(kPageSize);

    // The page opens even without its channel: the file can still be chosen, and a load tries the
    // port again.
    const int com = g.comPortNumber;
    const int baud = g.baudIndex;
    if (!line().call([this, com, baud] { return ctx_.channels.OpenChannel(com, baud); }))
        ErrorDialog(qtext(g, UDil::sCanNotOpen) + QString::fromLatin1(kChannelOpenPlace));
}

TFOsdZETBiosLoader::~TFOsdZETBiosLoader() { closeChannel(); }

void TFOsdZETBiosLoader::pageClosing() { closeChannel(); }

// The channel was opened on the line's thread and is closed there.
void TFOsdZETBiosLoader::closeChannel() {
    const int com = ctx_.g.comPortNumber;
    line().run([this, com] { ctx_.channels.CloseChannel(com); });
}

QString TFOsdZETBiosLoader::placeText(std::size_t index, std::size_t count) const {
    return QStringLiteral("%1 / %2").arg(index + 1).arg(count);
}

void TFOsdZETBiosLoader::aBiosYukleAllExecute() {
    ProjectGlobals& g = ctx_.g;
    const QString file = namedFile();
    if (file.isEmpty()) return;
    showFile();
    bool ran = false;
    // The label and the bar stay as the load left them ("İşlem Tamamlandı") behind the report.
    runOperation([&](UiHooks&) { ran = loader_.run(file.toStdString(), g.targetList.addresses); });
    showReport(ran, loader_.report());
}

}  // namespace zet
