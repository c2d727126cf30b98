// The forms' texts in the user's language: the dialog's form loaded under a
// catalogue shows its translations where it has them and the stored texts
// elsewhere, its layout unchanged; the catalogues are found for a locale;
// each language the build has a catalogue of fits the dialog's layout; and
// the error box gives the system's reason in the user's language.

#include "MainUnit.h"
#include "WaitUnit.h"

#include "errorboxwatcher.h"
#include "nothreadsleft.h"
#include "programfixture.h"
#include "progressrecorder.h"
#include "testmain.h"

#include "formkit/application/catalogues.h"
#include "formkit/core/systemerror.h"
#include "formkit/core/translation.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <cerrno>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

namespace {

// The catalogue given, installed for as long as this lives; none for an
// empty path.
class InstalledCatalogue
{
public:
    explicit InstalledCatalogue(const QString &path)
    {
        if (path.isEmpty())
            return;
        m_translator = std::make_unique<QTranslator>();
        QVERIFY2(m_translator->load(path), qPrintable(path));
        QVERIFY(QCoreApplication::installTranslator(m_translator.get()));
    }

private:
    std::unique_ptr<QTranslator> m_translator;
};

// The locale's variables as given, for as long as this lives; as they
// were afterwards. A variable given as null is unset.
class LocaleEnvironment
{
public:
    LocaleEnvironment(const char *all, const char *language)
    {
        Set("LC_ALL", all);
        Set("LANGUAGE", language);
    }
    ~LocaleEnvironment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    LocaleEnvironment(const LocaleEnvironment &) = delete;
    LocaleEnvironment &operator=(const LocaleEnvironment &) = delete;

private:
    void Set(const char *name, const char *value)
    {
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }

    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

QString testCatalogue()
{
    return QStringLiteral(TEST_CATALOGUE);
}

QString shippedCatalogue(const QString &language)
{
    return QStringLiteral(PROGRAM_CATALOGUES "/waitform_%1.qm").arg(language);
}

// The language of every catalogue that the build compiled: one added is
// checked as soon as it is built, without a test naming it.
QStringList shippedLanguages()
{
    const QString prefix = QStringLiteral("waitform_");
    const QString suffix = QStringLiteral(".qm");
    QStringList languages;
    for (const QString &file :
         QDir(QStringLiteral(PROGRAM_CATALOGUES)).entryList({prefix + u'*' + suffix}, QDir::Files, QDir::Name))
        languages.append(file.sliced(prefix.size()).chopped(suffix.size()));
    return languages;
}

QRect boundsOf(const TControl *control)
{
    return control->Widget()->geometry();
}

// The width the text takes in the control's own font.
int textWidth(const TControl *control, const QString &text)
{
    return QFontMetrics(control->Widget()->font()).horizontalAdvance(text);
}

// Where the label's text is drawn on its form: the glyphs' own outlines,
// without the room the font leaves on either side of them.
QRect inkOf(const TLabel *label)
{
    const QWidget *widget = label->Widget();
    return QFontMetrics(widget->font()).boundingRect(label->Caption).translated(widget->pos());
}

} // namespace

class TranslationTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The system's reasons are read without the forms.
        if (MainForm)
            ProgramFixture::DestroyForms();
    }

    void texts_data();
    void texts();
    void layoutStaysStored();
    void percentage_data();
    void percentage();
    void shippedLanguageFits_data();
    void shippedLanguageFits();
    void translationKeepsTheStoredStretch_data() { shippedLanguageFits_data(); }
    void translationKeepsTheStoredStretch();
    void cataloguesOfLocale_data();
    void cataloguesOfLocale();
    void systemReason_data();
    void systemReason();
    void errorBoxSaysTheReasonInTheUsersLanguage();
};

void TranslationTest::texts_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("dialogCaption");
    QTest::addColumn<QString>("searching");
    QTest::addColumn<QString>("percentage");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("barName");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("mainCaption");

    QTest::newRow("no catalogue: as stored") << QString() << "WaitForm"
                                             << "Searching ..."
                                             << "Label1"
                                             << "Cancel"
                                             << "Search progress"
                                             << "Start"
                                             << "MainForm";
    // Label1's entry is unfinished and MainForm's caption has none: both
    // stay as stored. Cancel's caption is found by its property, not by the
    // other entry of its text.
    QTest::newRow("test catalogue") << testCatalogue() << "Bitte warten (Test)"
                                    << "Es wird lange gesucht ..."
                                    << "Label1"
                                    << "Abbruch"
                                    << "Suchfortschritt (Test)"
                                    << "Los"
                                    << "MainForm";
}

void TranslationTest::texts()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, dialogCaption);
    QFETCH(QString, searching);
    QFETCH(QString, percentage);
    QFETCH(QString, cancel);
    QFETCH(QString, barName);
    QFETCH(QString, start);
    QFETCH(QString, mainCaption);
    const InstalledCatalogue installed(catalogue);
    ProgramFixture::CreateForms();

    QCOMPARE(WaitForm->Caption.Value(), dialogCaption);
    QCOMPARE(WaitForm->Label2->Caption.Value(), searching);
    QCOMPARE(WaitForm->Label1->Caption.Value(), percentage);
    QCOMPARE(WaitForm->Button1->Caption.Value(), cancel);
    QCOMPARE(WaitForm->ProgressBar1->Widget()->accessibleName(), barName);
    QCOMPARE(MainForm->Button1->Caption.Value(), start);
    QCOMPARE(MainForm->Caption.Value(), mainCaption);
}

void TranslationTest::layoutStaysStored()
{
    const InstalledCatalogue installed(testCatalogue());
    ProgramFixture::CreateForms();
    // Its labels are sized by its first show at the latest.
    WaitForm->Show();
    const auto hide = qScopeGuard([] { WaitForm->Close(); });

    QCOMPARE(WaitForm->ClientWidth.Value(), 357);
    QCOMPARE(WaitForm->ClientHeight.Value(), 123);
    QCOMPARE(boundsOf(WaitForm->Button1), QRect(136, 80, 75, 25));
    QCOMPARE(boundsOf(WaitForm->ProgressBar1), QRect(16, 40, 324, 25));
    QCOMPARE(boundsOf(WaitForm->Label1).topLeft(), QPoint(80, 16));
    // The label sizes itself to the translated text, far wider than the
    // stored width of the English one, from where the layout puts it.
    const QRect label2 = boundsOf(WaitForm->Label2);
    QCOMPARE(label2.topLeft(), QPoint(16, 16));
    QCOMPARE(label2.size(), WaitForm->Label2->Widget()->sizeHint());
    QVERIFY2(label2.width() >= textWidth(WaitForm->Label2, WaitForm->Label2->Caption),
             qPrintable(QStringLiteral("%1 px for the text").arg(label2.width())));
    QVERIFY(label2.width() > 60);
}

void TranslationTest::percentage_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("first");

    QTest::newRow("no catalogue") << QString() << "(5%)";
    QTest::newRow("test catalogue") << testCatalogue() << "[5 Prozent]";
}

void TranslationTest::percentage()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, first);
    const InstalledCatalogue installed(catalogue);
    ProgramFixture::CreateForms();
    const auto recorder = ProgramFixture::RecordProgress();

    ProgramFixture::ClickStart();
    QTRY_VERIFY(!recorder->Steps().isEmpty());
    ProgramFixture::ClickCancel();
    QVERIFY(ProgramFixture::WaitForIdle());

    QCOMPARE(recorder->Labels().constFirst(), first);
    QCOMPARE(recorder->Labels().size(), 20);
}

void TranslationTest::shippedLanguageFits_data()
{
    QTest::addColumn<QString>("language");
    const QStringList languages = shippedLanguages();
    QVERIFY2(!languages.isEmpty(), "the build compiled no catalogue into " PROGRAM_CATALOGUES);
    for (const QString &language : languages)
        QTest::newRow(qPrintable(language)) << language;
}

// The layout is the stored one in every language: each translation must fit
// it in the forms' own font.
void TranslationTest::shippedLanguageFits()
{
    QFETCH(QString, language);
    const InstalledCatalogue installed(shippedCatalogue(language));
    ProgramFixture::CreateForms();
    // Its labels take their fonts and sizes by its first show.
    WaitForm->Show();
    const auto hide = qScopeGuard([] { WaitForm->Close(); });
    WaitForm->Label1->Caption = TranslateText("TWaitThread", "(%1%)").arg(100);

    QVERIFY2(WaitForm->Label2->Caption.Value() != u"Searching ...", "the catalogue was not applied");
    const QRect client(QPoint(0, 0), QSize(WaitForm->ClientWidth, WaitForm->ClientHeight));
    for (const TLabel *label : {WaitForm->Label1, WaitForm->Label2}) {
        QVERIFY2(client.contains(boundsOf(label)),
                 qPrintable(QStringLiteral("'%1' leaves the dialog").arg(label->Caption.Value())));
    }
    // "Searching ..." and the percentage share a line, drawn a space apart
    // at least, as a reader needs them to tell them apart.
    const int gap = inkOf(WaitForm->Label1).left() - (inkOf(WaitForm->Label2).right() + 1);
    QVERIFY2(gap >= textWidth(WaitForm->Label2, QStringLiteral(" ")),
             qPrintable(QStringLiteral("'%1' runs into '%2', %3 px apart")
                            .arg(WaitForm->Label2->Caption.Value(), WaitForm->Label1->Caption.Value())
                            .arg(gap)));
    // A button's text with some room for its frame.
    for (const TButton *button : {WaitForm->Button1, MainForm->Button1}) {
        QVERIFY2(textWidth(button, button->Caption) + 8 <= boundsOf(button).width(),
                 qPrintable(QStringLiteral("'%1' does not fit its button").arg(button->Caption.Value())));
    }
}

// The stored text's width decides how far the face found here is stretched
// to the layout's; a translation is drawn at that stretch in its own width,
// neither pulled out nor squeezed to the English text's width.
void TranslationTest::translationKeepsTheStoredStretch()
{
    QFETCH(QString, language);
    const auto shownLabel = [] {
        WaitForm->Show();
        const QWidget *label = WaitForm->Label2->Widget();
        const auto shown = std::pair(label->font().stretch(), label->width());
        WaitForm->Close();
        return shown;
    };
    ProgramFixture::CreateForms();
    const auto [storedStretch, storedWidth] = shownLabel();
    ProgramFixture::DestroyForms();
    const InstalledCatalogue installed(shippedCatalogue(language));
    ProgramFixture::CreateForms();
    const auto [stretch, width] = shownLabel();

    QCOMPARE(stretch, storedStretch);
    QVERIFY2(width != storedWidth, "the translation was drawn at the stored text's width");
}

void TranslationTest::cataloguesOfLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shipped"); // the catalogue in the folder, as what
    QTest::addColumn<bool>("loaded");

    QTest::newRow("Japanese, shipped") << "ja_JP"
                                       << "waitform_ja.qm" << true;
    QTest::newRow("the language alone") << "ja"
                                        << "waitform_ja.qm" << true;
    QTest::newRow("the C locale") << "C"
                                  << "waitform_ja.qm" << false;
    QTest::newRow("English, none shipped") << "en_US"
                                           << "waitform_ja.qm" << false;
    QTest::newRow("another language's only") << "de_DE"
                                             << "waitform_ja.qm" << false;
    QTest::newRow("unreadable") << "ja_JP"
                                << "unreadable:waitform_ja.qm" << false;
    QTest::newRow("no folder") << "ja_JP" << QString() << false;
}

void TranslationTest::cataloguesOfLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, shipped);
    QFETCH(bool, loaded);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString path = folder.filePath(QStringLiteral("missing"));
    if (!shipped.isEmpty()) {
        path = folder.path();
        const QString target = folder.filePath(shipped.section(u':', -1));
        if (shipped.startsWith(u"unreadable:")) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a catalogue");
        } else {
            QVERIFY(QFile::copy(testCatalogue(), target));
        }
    }
    ProgramFixture::CreateForms();

    {
        const TCatalogues catalogues(QLocale(locale), QStringLiteral("waitform"), path);
        const QStringList own = catalogues.Files().filter(path);
        QCOMPARE(own.size(), loaded ? 1 : 0);
        QCOMPARE(TranslateText("TWaitThread", "(%1%)"), loaded ? u"[%1 Prozent]" : u"(%1%)");
    }
    // Gone with the object that installed them.
    QCOMPARE(TranslateText("TWaitThread", "(%1%)"), u"(%1%)");
}

void TranslationTest::systemReason_data()
{
    QTest::addColumn<QString>("language"); // of the catalogue; none for none
    QTest::addColumn<QByteArray>("all"); // LC_ALL
    QTest::addColumn<QByteArray>("languages"); // LANGUAGE, which the C library follows in any locale but C
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("fromTheCLibrary"); // needs the C library's catalogue of the language (libc-l10n)

    QTest::newRow("English: the C library's text")
        << QString() << QByteArray("C") << QByteArray() << EAGAIN << "Resource temporarily unavailable" << false;
    QTest::newRow("the C library's German") << "de" << QByteArray("C.UTF-8") << QByteArray("de") << EAGAIN
                                            << "Die Ressource ist zur Zeit nicht verfügbar" << true;
    QTest::newRow("the C library's Japanese, in UTF-8")
        << "ja" << QByteArray("C.UTF-8") << QByteArray("ja") << ENOMEM << "メモリを確保できません" << true;
    // The C library speaks no German in the C locale, as where the user's
    // locale is not generated: the catalogue's text of the error.
    QTest::newRow("no German from the C library: the catalogue's")
        << "de" << QByteArray("C") << QByteArray("de") << EAGAIN << "Die Ressource ist vorübergehend nicht verfügbar"
        << false;
    QTest::newRow("a locale that is not installed: the catalogue's")
        << "fr" << QByteArray("fr_FR.NOT-INSTALLED") << QByteArray("fr") << ENOMEM
        << "Impossible d’allouer de la mémoire" << false;
    QTest::newRow("an error the catalogue has no text of: the C library's English")
        << "de" << QByteArray("C") << QByteArray("de") << EINVAL << "Invalid argument" << false;
}

void TranslationTest::systemReason()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, all);
    QFETCH(QByteArray, languages);
    QFETCH(int, error);
    QFETCH(QString, reason);
    QFETCH(bool, fromTheCLibrary);
    if (fromTheCLibrary && !QFile::exists(QStringLiteral("/usr/share/locale/%1/LC_MESSAGES/libc.mo").arg(language)))
        QSKIP("the C library's catalogue of the language is not installed (Debian's libc-l10n)");
    const InstalledCatalogue installed(language.isEmpty() ? QString() : shippedCatalogue(language));
    const LocaleEnvironment environment(all.constData(), languages.isEmpty() ? nullptr : languages.constData());

    QCOMPARE(SystemErrorText(std::error_code(error, std::generic_category())), reason);
}

// The whole message in one language where the locale is not generated: the
// box's words and the reason, both the catalogue's.
void TranslationTest::errorBoxSaysTheReasonInTheUsersLanguage()
{
    const InstalledCatalogue installed(shippedCatalogue(QStringLiteral("de")));
    const LocaleEnvironment environment("C", "de");
    ProgramFixture::CreateForms();
    ErrorBoxWatcher errorBoxes;
    {
        const TNoThreadsLeft noThreads;
        ProgramFixture::ClickStart();
        QTRY_COMPARE(errorBoxes.Boxes().size(), 1);
    }
    QVERIFY(ProgramFixture::WaitForIdle());

    QCOMPARE(errorBoxes.Texts().constFirst(),
             u"Thread konnte nicht erstellt werden: Die Ressource ist vorübergehend nicht verfügbar");
}

WAITFORM_TEST_MAIN(TranslationTest)

#include "tst_translation.moc"
