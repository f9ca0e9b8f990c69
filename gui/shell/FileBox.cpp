/*
 * Builds the file group as a three-column grid whose widgets are children of the group box, so the
 * pointers in the returned struct live and die with that box; connecting their signals is left to
 * the page.
 */
#include "gui/shell/FileBox.h"

#include <QGridLayout>
#include <QLineEdit>

#include "core/shell/UDil.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

FileBox makeFileBox(const ProjectGlobals& g, const QString& path, QWidget* parent) {
    FileBox f;
    f.box = namedBox("GBBiosDosyasi", qtext(g, UDil::sBiosFile), parent);
    auto* grid = new QGridLayout(f.box);
    grid->addWidget(namedLabel("lblFileName", qtext(g, UDil::sFileName), f.box), 0, 0);
    f.editFileName = new QLineEdit(path, f.box);
    f.editFileName->setObjectName("editFileName");
    grid->addWidget(f.editFileName, 0, 1);
    f.btnAc = namedButton("btnAc", qtext(g, UDil::sOpen), f.box);
    grid->addWidget(f.btnAc, 0, 2);
    f.lblDosyaBilgi = namedLabel("lblDosyaBilgi", QString(), f.box);
    grid->addWidget(f.lblDosyaBilgi, 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    return f;
}

QString listPlaceText(const ProjectGlobals& g, std::size_t index, std::size_t count) {
    // `index` counts from 0 and the display from 1, so index 1 of 5 reads as place 2.
    return QStringLiteral("%1 %2 %3").arg(index + 1).arg(qtext(g, UDil::sTerminalOf)).arg(count);
}

}  // namespace zet
