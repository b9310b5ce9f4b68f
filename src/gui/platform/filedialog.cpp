#include "filedialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <vector>

#include "platform/modal.h"

namespace platform {
namespace {

struct FilterPair {
    QString description; // shown as the caller wrote it
    QStringList patterns; // blanks around the bar dropped
    bool programsOnly = false; // the extra type: executable files, whatever their name
};

// "desc|pattern|desc|pattern": the blanks that callers put around the bar
// belong to neither the description's meaning nor the pattern.
std::vector<FilterPair> filterPairs(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    std::vector<FilterPair> pairs;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        FilterPair pair;
        pair.description = parts[i];
        pair.patterns = parts[i + 1].split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
        if (!pair.patterns.isEmpty())
            pairs.push_back(pair);
    }
    return pairs;
}

// "*.m3u" gives "m3u"; a pattern that is not one extension gives "".
QString suffixOf(const FilterPair& pair)
{
    const QString& pattern = pair.patterns.constFirst();
    if (!pattern.startsWith(QLatin1String("*.")) || pattern.size() < 3)
        return {};
    const QString suffix = pattern.mid(2);
    return suffix.contains(QRegularExpression(QStringLiteral("[*?\\[]"))) ? QString() : suffix;
}

bool isExePattern(const QString& pattern) { return pattern.compare(QLatin1String("*.exe"), Qt::CaseInsensitive) == 0; }

bool wantsPrograms(const FilterPair& pair)
{
    return pair.programsOnly || std::any_of(pair.patterns.begin(), pair.patterns.end(), isExePattern);
}

FilterPair programsType()
{
    FilterPair pair;
    pair.description = QCoreApplication::translate("platform::FileDialogs", kProgramsTypeName);
    pair.patterns << QStringLiteral("*");
    pair.programsOnly = true;
    return pair;
}

// Qt name filter: the description, then the patterns in parentheses. The
// dialog is told to hide the parenthesised part, so the description shows as
// it stands. A filter for programs lets every file through to the proxy below,
// which keeps the programs among them.
QString nameFilter(const FilterPair& pair)
{
    QStringList patterns = pair.patterns;
    if (wantsPrograms(pair) && !patterns.contains(QStringLiteral("*")))
        patterns << QStringLiteral("*");
    return pair.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// On Linux a player is seldom called *.exe: where the filter asks for *.exe the
// open dialog also lists every file the user may run (besides folders).
class ProgramsProxy final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void usePatterns(const FilterPair& pair)
    {
        m_programs = wantsPrograms(pair);
        m_patterns.clear();
        for (const QString& pattern : pair.patterns) {
            if (pair.programsOnly || pattern == QLatin1String("*"))
                continue;
            m_patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                             QRegularExpression::CaseInsensitiveOption);
        }
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!m_programs)
            return true;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        if (files->isDir(index))
            return true;
        const QString name = files->fileName(index);
        for (const QRegularExpression& pattern : m_patterns)
            if (pattern.match(name).hasMatch())
                return true;
        return files->fileInfo(index).isExecutable();
    }

private:
    bool m_programs = false;
    QList<QRegularExpression> m_patterns;
};

class QtFileDialogs final : public FileDialogs {
public:
    QString choose(const FileDialogRequest& request) override
    {
        std::vector<FilterPair> pairs = filterPairs(request.filter);
        if (request.kind == FileDialogKind::Open && request.extra == ExtraFileType::Programs)
            pairs.push_back(programsType());
        QStringList filters;
        for (const FilterPair& pair : pairs)
            filters << nameFilter(pair);

        QFileDialog dialog(request.window, request.title);
        dialog.setObjectName(QStringLiteral("CMDialog1"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        // Users of the original platform expect SONG.MP3 to match "*.mp3".
        dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
        if (request.kind == FileDialogKind::Folder) {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
        } else if (request.kind == FileDialogKind::Save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // A name typed without extension gets the first file type's, so a
            // saved playlist is one the player and Load's filter recognise.
            if (!pairs.empty())
                dialog.setDefaultSuffix(suffixOf(pairs.front()));
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
        }

        const bool programs = request.kind == FileDialogKind::Open
            && std::any_of(pairs.begin(), pairs.end(), wantsPrograms);
        ProgramsProxy* proxy = nullptr;
        if (programs) {
            proxy = new ProgramsProxy(&dialog);
            dialog.setProxyModel(proxy);
            // The dialog names the chosen type by the text it shows: the
            // description with its blanks tidied.
            const auto follow = [proxy, pairs](const QString& shown) {
                for (const FilterPair& pair : pairs) {
                    if (pair.description.simplified() == shown.simplified()) {
                        proxy->usePatterns(pair);
                        return;
                    }
                }
            };
            QObject::connect(&dialog, &QFileDialog::filterSelected, proxy, follow);
        }

        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        if (proxy)
            proxy->usePatterns(pairs.front());
        if (!request.folder.isEmpty())
            dialog.setDirectory(request.folder);
        dialog.selectFile(QString());
        if (execAndGiveFocusBack(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
};

struct DialogFolders {
    std::function<QString()> first;
    QHash<QString, QString> last; // by dialog
};

DialogFolders& dialogFolders()
{
    static DialogFolders folders;
    return folders;
}

} // namespace

template <>
FileDialogs& Service<FileDialogs>::real()
{
    static QtFileDialogs dialogs;
    return dialogs;
}

void setFirstDialogFolder(std::function<QString()> folder)
{
    dialogFolders() = DialogFolders{std::move(folder), {}};
}

QString chooseFile(FileDialogRequest request)
{
    DialogFolders& folders = dialogFolders();
    if (request.folder.isEmpty()) {
        // A folder removed since is passed over, as a dialog cannot open there.
        const QString last = folders.last.value(request.dialog);
        if (!last.isEmpty() && QFileInfo(last).isDir())
            request.folder = last;
        else if (folders.first)
            request.folder = folders.first();
        if (request.folder.isEmpty() || !QFileInfo(request.folder).isDir())
            request.folder = QDir::currentPath();
    }
    const QString chosen = fileDialogs().choose(request);
    if (!chosen.isEmpty())
        folders.last.insert(request.dialog, request.kind == FileDialogKind::Folder
                                                ? QFileInfo(chosen).absoluteFilePath()
                                                : QFileInfo(chosen).absolutePath());
    return chosen;
}

} // namespace platform

QString ShowFileDialog(QWidget* window, const QString& filter, platform::FileDialogKind kind, const QString& dialog,
                       platform::ExtraFileType extra)
{
    platform::FileDialogRequest request;
    request.window = window;
    request.filter = filter;
    request.title = QCoreApplication::translate("platform::FileDialogs", "Please Select a Command Prompt");
    request.kind = kind;
    request.extra = extra;
    request.dialog = dialog;
    return platform::chooseFile(request);
}
