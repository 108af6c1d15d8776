// The include check: every quoted include between folders of src/ follows src/layers.txt (a folder
// includes only what its line names and, through those, what they build on), and no folders
// include each other in a circle. The build links the layer libraries from the same table.

#include <functional>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// The parsed layers.txt. Faults are collected in problems instead of ending the parse, so one run
// can report several.
struct LayerTable
{
    QStringList order;                             // lowest first
    // Holds direct entries only; reachable() works out the indirect ones.
    std::map<QString, std::set<QString>> buildsOn; // as written on each line
    QStringList problems;
};

LayerTable readLayerTable(const QString &path)
{
    LayerTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        table.problems << QStringLiteral("cannot read %1").arg(path);
        return table;
    }
    // Folder names are lower-case letters, digits and underscores. The part after the colon may be
    // empty, which is how the lowest layer is written.
    static const QRegularExpression lineRe(QStringLiteral("^([a-z0-9_]+):(.*)$"));
    int number = 0;
    while (!file.atEnd()) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in an editor.
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const auto m = lineRe.match(line);
        if (!m.hasMatch()) {
            table.problems << QStringLiteral("layers.txt:%1: not \"folder: layers\"").arg(number);
            continue;
        }
        const QString layer = m.captured(1);
        // A repeated layer is reported, but reading goes on and the later line replaces the
        // earlier set.
        if (table.buildsOn.count(layer))
            table.problems
                << QStringLiteral("layers.txt:%1: %2 listed twice").arg(number).arg(layer);
        std::set<QString> below;
        for (const QString &dep : m.captured(2).split(u' ', Qt::SkipEmptyParts)) {
            // Naming only layers listed above keeps the table itself free of circles.
            if (!table.order.contains(dep))
                table.problems << QStringLiteral(
                                      "layers.txt:%1: %2 builds on %3, not listed above it")
                                      .arg(number)
                                      .arg(layer, dep);
            // Kept even when just reported, so that includes following this entry do not raise a
            // second problem.
            below.insert(dep);
        }
        // Added after its own entries were checked, so a layer that names itself is reported as
        // well.
        table.order << layer;
        table.buildsOn[layer] = below;
    }
    return table;
}

// Every layer a layer may reach: its own line, and what those layers reach in turn.
std::set<QString> reachable(const LayerTable &table, const QString &layer)
{
    // Also the guard against endless loops: a layer is queued only when first seen. With a: b and
    // b: a, starting at a collects b, then a, and then stops. For top: mid and mid: low, top gives
    // mid and low.
    std::set<QString> seen;
    std::vector<QString> todo{layer};
    while (!todo.empty()) {
        const QString at = todo.back();
        todo.pop_back();
        const auto it = table.buildsOn.find(at);
        // A name without a line of its own stays in the result but leads nowhere further.
        if (it == table.buildsOn.end())
            continue;
        for (const QString &dep : it->second)
            if (seen.insert(dep).second)
                todo.push_back(dep);
    }
    return seen;
}

struct Include
{
    QString file; // relative to src/
    int line = 0;
    QString fromFolder; // empty: a file directly in src/
    QString toFolder;
};

std::vector<Include> readIncludes(const QString &srcDir)
{
    // Captures the first path segment of a quoted include. Angle brackets and names without a
    // slash do not match, so includes within the same folder by bare name are ignored. Blanks
    // around the hash are allowed.
    static const QRegularExpression includeRe(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"/]+)/"));
    std::vector<Include> includes;
    const QDir src(srcDir);
    QDirIterator it(srcDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = src.relativeFilePath(path);
        // Only the top folder counts: low/sub/a.h belongs to low, while main.cpp gets an empty
        // folder.
        const QString folder = relative.contains(u'/') ? relative.section(u'/', 0, 0) : QString();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        int number = 0;
        while (!file.atEnd()) {
            ++number;
            const auto m = includeRe.match(QString::fromUtf8(file.readLine()));
            if (m.hasMatch())
                includes.push_back({relative, number, folder, m.captured(1)});
        }
    }
    return includes;
}

// A circle in the folders' include graph, as "a -> b -> a"; empty when there is none.
QString findCircle(const std::map<QString, std::set<QString>> &graph)
{
    // Open means the node is on the path being walked, Done that everything below it was searched
    // without finding a circle. A node missing from the map has not been visited.
    enum class Mark { Open, Done };
    std::map<QString, Mark> marks;
    QStringList path;
    QString circle;
    // A std::function, because the lambda has to call itself by name.
    std::function<bool(const QString &)> visit = [&](const QString &node) {
        marks[node] = Mark::Open;
        path << node;
        const auto it = graph.find(node);
        // A folder that includes nothing from others has no entry in the graph.
        if (it != graph.end()) {
            for (const QString &next : it->second) {
                const auto mark = marks.find(next);
                if (mark != marks.end() && mark->second == Mark::Open) {
                    // Meeting an open node closes a circle. The path is cut to start at that node,
                    // so a lead-in is dropped: path x, a, b with next a becomes a -> b -> a.
                    circle = (path.mid(path.indexOf(next)) << next).join(QStringLiteral(" -> "));
                    return true;
                }
                if (mark == marks.end() && visit(next))
                    return true;
            }
        }
        marks[node] = Mark::Done;
        path.removeLast();
        return false;
    };
    // Starts from every node not yet visited, since the graph may fall into separate parts. The
    // map's sorted order makes the reported circle the same on each run.
    for (const auto &[node, edges] : graph)
        if (!marks.count(node) && visit(node))
            return circle;
    return {};
}

// Everything wrong with the layering of the tree at srcDir, one line per problem.
QStringList checkLayering(const QString &srcDir)
{
    const LayerTable table = readLayerTable(srcDir + QStringLiteral("/layers.txt"));
    QStringList problems = table.problems;

    // A new folder needs a line in the table even before anything includes from it. The reverse is
    // allowed: a layer may be listed without having a folder.
    for (const QString &folder : QDir(srcDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!table.buildsOn.count(folder))
            problems << QStringLiteral("src/%1 is not in layers.txt").arg(folder);

    // Built from the includes really found, forbidden ones too, so a circle shows up even where
    // the table would permit both directions.
    std::map<QString, std::set<QString>> graph;
    for (const Include &inc : readIncludes(srcDir)) {
        const QString where = QStringLiteral("%1:%2").arg(inc.file).arg(inc.line);
        // Checked before the exemption for files directly in src/, so the program entry may not
        // name an unknown folder either. Skipping the rest avoids a second message for the same
        // line.
        if (!table.buildsOn.count(inc.toFolder)) {
            problems << QStringLiteral("%1 includes from %2, which is not a layer")
                            .arg(where, inc.toFolder);
            continue;
        }
        // The program entry directly in src/ sits above every layer.
        if (inc.fromFolder.isEmpty() || inc.fromFolder == inc.toFolder)
            continue;
        graph[inc.fromFolder].insert(inc.toFolder);
        // A folder missing from the table reaches nothing, so each of its includes from another
        // layer is reported here as well.
        if (!reachable(table, inc.fromFolder).count(inc.toFolder))
            problems << QStringLiteral("%1: %2 may not include %3")
                            .arg(where, inc.fromFolder, inc.toFolder);
    }
    const QString circle = findCircle(graph);
    if (!circle.isEmpty())
        problems << QStringLiteral("folders include each other: %1").arg(circle);
    return problems;
}

// A small tree: files (path under src/ -> content) and the table.
QStringList checkTree(const QTemporaryDir &dir, const QByteArray &table,
                      const std::vector<std::pair<QString, QByteArray>> &files)
{
    writeAll(dir.filePath(QStringLiteral("src/layers.txt")), table);
    for (const auto &[path, content] : files)
        writeAll(dir.filePath(QStringLiteral("src/") + path), content);
    return checkLayering(dir.filePath(QStringLiteral("src")));
}

} // namespace

TEST(Layering, SourceTreeIncludesOnlyWhatTheLayerTableAllows)
{
    // Runs on the real sources; the path is joined from the build's definition when compiling.
    const QStringList problems = checkLayering(QStringLiteral(MARVANE_SOURCE_DIR "/src"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST(Layering, CheckFindsUpwardIncludesCirclesAndStrayFolders)
{
    // Top reaches low through mid, whereas side and mid both rest on low and may not include each
    // other.
    const QByteArray table = "# lowest first\nlow:\nmid: low\ntop: mid\nside: low\n";
    const QByteArray plain = "#pragma once\n";
    struct Case
    {
        const char *name;
        QByteArray table;
        std::vector<std::pair<QString, QByteArray>> files;
        QStringList expected; // substrings, one per problem; none: the tree passes
    };
    // The included files need not exist, as with top/c.h: the check reads include lines and never
    // opens their targets. In the circle case both includes are allowed by the table, so its two
    // problems are the misordered line and the circle itself.
    const std::vector<Case> cases = {
        {"down through the table",
         table,
         {{"low/a.h", plain},
          {"mid/b.h", "#include \"low/a.h\"\n"},
          {"top/c.cpp", "#include \"mid/b.h\"\n  #  include \"low/a.h\"\n"},
          {"main.cpp", "#include \"top/c.h\"\n#include \"side/d.h\"\n"}},
         {}},
        {"upward",
         table,
         {{"low/a.h", "#include \"mid/b.h\"\n"}, {"mid/b.h", plain}},
         {"low/a.h:1: low may not include mid"}},
        {"sideways",
         table,
         {{"side/d.cpp", "#include \"mid/b.h\"\n"}, {"mid/b.h", plain}},
         {"side/d.cpp:1: side may not include mid"}},
        {"circle",
         "a: b\nb: a\n",
         {{"a/x.h", "#include \"b/y.h\"\n"}, {"b/y.h", "#include \"a/x.h\"\n"}},
         {"a builds on b, not listed above it", "folders include each other: a -> b -> a"}},
        {"folder outside the table",
         table,
         {{"stray/e.h", plain}, {"low/a.cpp", "#include \"gone/f.h\"\n"}},
         {"src/stray is not in layers.txt",
          "low/a.cpp:1 includes from gone, which is not a layer"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QStringList problems = checkTree(dir, c.table, c.files);
        // The equal count together with the substring checks below rules out extra problems. Order
        // is left open, because the directory walk promises none.
        EXPECT_EQ(problems.size(), c.expected.size()) << problems.join(u'\n').toStdString();
        for (const QString &want : c.expected)
            EXPECT_TRUE(problems.join(u'\n').contains(want))
                << "missing: " << want.toStdString()
                << "\ngot: " << problems.join(u'\n').toStdString();
    }
}
