#pragma once

class QCoreApplication;
class QTranslator;

namespace tessaly {

// Qt's own texts (standard buttons, the file dialog, context menus) in
// Spanish, from the translations the system ships, and Spanish as the
// locale of dates and numbers. The translator installed (owned by
// APPLICATION), or none when the system has no Spanish translation of Qt: the
// program then runs with Qt's English texts.
QTranslator* installSpanishTranslations(QCoreApplication& application);

}  // namespace tessaly
