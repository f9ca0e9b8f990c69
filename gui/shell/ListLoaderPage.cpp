/*
 * Holds the steps of the list pages that need no template, each working only on what it is passed.
 */
#include "gui/shell/ListLoaderPage.h"

#include "gui/shell/LVLKUyari.h"

namespace zet::listloader {

QLabel* makeListLabel(const ProjectGlobals& g, std::size_t perLine, QWidget* parent) {
    return namedLabel("lblListe", qs(addressListLabel(g.targetList.addresses, perLine)).replace("\r\n", "\n"), parent);
}

QString namedFile(const ProjectGlobals& g, const QLineEdit& edit) {
    const QString file = edit.text().trimmed();
    // A path of blanks alone counts as none, since the test follows the trimming.
    if (file.isEmpty()) WarningDialog(displayLines(qtext(g, UDil::sSelectBiosFile)));
    return file;
}

QString fileFactsOf(const ProjectGlobals& g, const QLineEdit& edit) { return fileFacts(g, edit.text()); }

// `rules.filter` starts as null and must be set before the open dialog is asked for.
QString fileFilterOf(const ProjectGlobals& g, const FileRules& rules) { return qtFileFilter(g.text(*rules.filter)); }

void showReport(const std::string& report) { InfoDialog(QString(), qs(report).replace("\r\n", "\r")); }

}  // namespace zet::listloader
