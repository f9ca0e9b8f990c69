#pragma once
// The toolkit's own texts (the buttons and captions of Qt's file dialogs and standard buttons:
// "Open", "Cancel", ...) in the program's language.

#include <QString>

#include <cstdint>

namespace zet {

// Where Qt's Turkish translations are looked for: qtbase_tr.qm in Qt's translations folder (Debian's
// qt6-translations-l10n puts it there).
QString ToolkitTranslationsFolder();

// Turkish (0): loads Qt's Turkish translations into the application; English (1): removes them, so
// Qt's own English shows. Returns false when Turkish was asked for and the translations could not be
// loaded (the package is not installed): the toolkit's texts then stay English. Needs a
// QCoreApplication.
bool UseToolkitLanguage(std::uint8_t languageIndex);

// Numbers and dates in the language's way, for every QLocale() the pages use (the platform's
// settings of the terminals' original program): Turkish grouping and dates in Turkish ("115.200",
// "15 Ara 2026"), English (United States) ones in English ("115,200", "15 Dec 2026"). Texts and files
// whose digits are fixed spell them with QLocale::c() or the core's own formatting and do not follow.
void UseNumberLocale(std::uint8_t languageIndex);

}  // namespace zet
