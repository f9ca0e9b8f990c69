#include "gui/shell/ToolkitLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace zet {

namespace {

constexpr std::uint8_t kTurkish = 0;

// The one translator installed; none while the language is English.
std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

}  // namespace

QString ToolkitTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool UseToolkitLanguage(std::uint8_t languageIndex) {
    std::unique_ptr<QTranslator>& current = installed();
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    if (languageIndex != kTurkish) return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_tr"), ToolkitTranslationsFolder())) return false;
    QCoreApplication::installTranslator(translator.get());
    current = std::move(translator);
    return true;
}

void UseNumberLocale(std::uint8_t languageIndex) {
    QLocale::setDefault(languageIndex == kTurkish ? QLocale(QLocale::Turkish, QLocale::Turkey)
                                                  : QLocale(QLocale::English, QLocale::UnitedStates));
}

}  // namespace zet
