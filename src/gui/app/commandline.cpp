#include "commandline.h"

#include "playlist/listfolder.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

namespace app {

namespace {

// The options are looked up by these names; their descriptions are
// translated when the parser is built, once a translation can be loaded.
const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");

// One parser for both the parsing and the help text, so they cannot differ.
void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "app::CommandLine",
        "Builds MP3 playlists and hands them to your music player.\n"
        "Files given are added to the playlist in order; an .m3u or .m3u8 file adds its entries.\n"
        "When Tunewell already runs on this display, the files go to it."));
    parser.addOption(QCommandLineOption({QStringLiteral("h"), kHelp},
                                        QCoreApplication::translate("app::CommandLine", "Shows this help and exits.")));
    parser.addOption(QCommandLineOption({QStringLiteral("v"), kVersion},
                                        QCoreApplication::translate("app::CommandLine", "Shows the version and exits.")));
    parser.addPositionalArgument(
        //: The name the help gives the files the program is started with
        QCoreApplication::translate("app::CommandLine", "FILE"),
        QCoreApplication::translate("app::CommandLine", "An MP3 file or an M3U playlist."),
        //: How the Usage line shows the files: any number of FILE
        QCoreApplication::translate("app::CommandLine", "[FILE...]"));
}

} // namespace

CommandLine parseCommandLine(const std::vector<QByteArray>& args)
{
    CommandLine result;
    QStringList decoded;
    for (const QByteArray& arg : args)
        decoded << QString::fromLocal8Bit(arg);

    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(decoded)) {
        result.action = CommandLine::Action::Error;
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(kHelp)) {
        result.action = CommandLine::Action::Help;
        return result;
    }
    if (parser.isSet(kVersion)) {
        result.action = CommandLine::Action::Version;
        return result;
    }

    // The parser hands back decoded text, which loses bytes that are not
    // valid in the locale. Each positional argument is one of the original
    // arguments, in the same order; option words are plain ASCII, so an
    // argument that decodes equal to the next positional one has its bytes.
    const QStringList positional = parser.positionalArguments();
    qsizetype next = 0;
    for (std::size_t i = 1; i < args.size() && next < positional.size(); ++i) {
        if (decoded[static_cast<qsizetype>(i)] == positional[next]) {
            result.files.push_back(args[i]);
            ++next;
        }
    }
    return result;
}

QString helpText()
{
    QCommandLineParser parser;
    describe(parser);
    return parser.helpText();
}

QString versionText() { return QStringLiteral("Tunewell " TUNEWELL_VERSION); }

QByteArray absoluteFilePath(const QByteArray& path, const QByteArray& cwd)
{
    return playlist::cleanedPath(path.startsWith('/') ? path : cwd + '/' + path);
}

} // namespace app
