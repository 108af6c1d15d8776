/*
 * Runs the update check against real HTTP traffic on the loopback address, with the date, the
 * waits and the user's answers fixed by the test. The settings file names the servers. A race over
 * /iptest.txt picks between primary and secondary, the update file is fetched from the chosen one,
 * and its version decides whether the user is asked and a page opened. The fake prompter and the
 * servers record what reached them, so a case checks both the result and its traces. The first
 * group of tests covers parsing, version, date and address rules without any network.
 */
#include "update/updatecheck.h"

#include <gtest/gtest.h>

#include "test_support.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include "base/inifile.h"
#include "base/legacydays.h"
#include "i18n/languagedispatcher.h"
#include "update/updatefile.h"
#include "update/updateserverrace.h"

using namespace marvane;

namespace {

// A minimal HTTP/1.0 server on 127.0.0.1: one fixed answer per path (404 otherwise), optionally
// late.
class LocalHttpServer : public QObject
{
public:
    // An aggregate filled in member order, so {"OK"} is an immediate 200 and {"oops", 0, 500} an
    // immediate server error.
    struct Answer
    {
        QByteArray body;
        int delayMs = 0;
        int status = 200;
    };

    // No port is given, so the system picks a free one and several servers can run side by side;
    // host() reads the port back.
    LocalHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        m_server.listen(QHostAddress::LocalHost);
    }
    // Replaces an earlier answer for the same path. The lookup happens when a request is complete,
    // so a test can change the answer between two checks.
    void answer(const QByteArray &path, Answer a) { m_answers[path] = std::move(a); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    // Paths in the order their request heads were completed. A path is noted before the answer's
    // delay, so a request whose reply comes too late still counts.
    QStringList requests;
    // The first bytes of every connection: a TLS handshake opens with a 0x16 record, plain HTTP
    // with its method.
    QList<QByteArray> openings;

private:
    // The server has no thread of its own: it accepts and replies only while the code under test
    // runs the event loop.
    void accept()
    {
        // One newConnection signal may stand for several waiting connections, so the queue is
        // emptied.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Sockets live as long as this object, also after they are closed, so a pointer used
            // as a key in m_buffers is not reused by a later connection.
            socket->setParent(this);
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // Only the first data of a connection finds no buffer yet. Peeking leaves the
                // bytes in place for readAll() below, which creates the buffer entry.
                if (!m_buffers.contains(socket))
                    openings << socket->peek(4);
                m_buffers[socket] += socket->readAll();
                const QByteArray &request = m_buffers[socket];
                // A request head may arrive in pieces; the blank line ends it. A TLS handshake
                // does not form such a head, so it shows up in openings but not in requests.
                if (!request.contains("\r\n\r\n"))
                    return;
                // The request line reads "GET /path HTTP/1.1", so the second word is the path,
                // including any query.
                const QByteArray path = request.split(' ').value(1);
                requests << QString::fromLatin1(path);
                const Answer a = m_answers.value(path, Answer{"not here", 0, 404});
                // The socket is the timer's context: if it is gone before the delay ends, the
                // reply is dropped instead of written to a dead pointer.
                QTimer::singleShot(a.delayMs, socket, [socket, a] {
                    socket->write("HTTP/1.0 " + QByteArray::number(a.status)
                                  + " X\r\n"
                                    "Content-Type: text/plain\r\nContent-Length: "
                                  + QByteArray::number(a.body.size()) + "\r\n\r\n" + a.body);
                    // Closes only after the pending bytes are written, so the reply is not cut
                    // off.
                    socket->disconnectFromHost();
                });
            });
        }
    }
    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Shows nothing: it records each call and gives the preset answers, so a check that asks the user
// runs on without waiting.
struct FakePrompter : UpdatePrompter
{
    bool visible = true;
    bool answerYes = false;
    QStringList notices;
    QStringList questions;
    QList<QUrl> opened;
    bool windowVisible() const override { return visible; }
    // The duration is appended to the text, so one comparison covers both; Fixture::shown() builds
    // the matching string.
    void notice(const QString &, const QString &text, int seconds) override
    {
        notices << text + QStringLiteral(" (%1 s)").arg(seconds);
    }
    bool askYesNo(const QString &, const QString &text) override
    {
        questions << text;
        return answerYes;
    }
    void openUrl(const QUrl &url) override { opened << url; }
};

constexpr double kToday = 46000; // as the settings store it: 2025-12-09
// floor drops the time of day and leaves the plain calendar day that the date rule takes.
const LocalDate kTodayDate = std::chrono::floor<std::chrono::days>(*fromLegacyDays(kToday));

// The order of members matters: settings is built from dir, so dir must come first.
struct Fixture
{
    QTemporaryDir dir;
    QString settings = dir.filePath("configx.ini");
    FakePrompter prompter;
    LocalHttpServer primary, secondary;

    // Writes all three keys, so hosts left out are stored as empty and replace those of an earlier
    // call.
    void setHosts(const QString &p, const QString &s, const QString &site = {})
    {
        IniFile ini(settings);
        ini.writeString("update", "primary_host", p);
        ini.writeString("update", "secondary_host", s);
        ini.writeString("update", "site", site);
    }
    void setLastDate(double d)
    {
        IniFile ini(settings);
        ini.writeFloat("update", "lastdate", d);
    }
    // The default of -1 tells a missing date from a stored one.
    double lastDate() const { return IniFile(settings).readFloat("update", "lastdate", -1); }
    // Makes a new check on the same settings file and prompter, as a new program start would. The
    // 3000 ms limits lie above the slowest answer used with it (2000 ms) and still end a fetch
    // that gets no reply.
    std::unique_ptr<UpdateCheck> check(Edition edition = Edition::Chinese)
    {
        auto c = std::make_unique<UpdateCheck>(edition, settings, &prompter);
        c->setToday([] { return kTodayDate; });
        c->setRaceWaitMs(3000);
        c->setFetchTimeoutMs(3000);
        return c;
    }
    // The text a notice with this id must leave in FakePrompter::notices, including a display time
    // of 30 seconds.
    QString shown(const char *id) const
    {
        return LanguageDispatcher::shownText(updateCheckTexts(), id) + " (30 s)";
    }
};

// Writes two messages and no third, and leaves the url line out when it is empty, so the parser's
// fallbacks can be tested.
QByteArray updateFile(const QByteArray &version, const QByteArray &url = {})
{
    QByteArray body
        = "[MARVANE_update]\r\nversion=" + version + "\r\nmsg1=news one\r\nmsg2=two\r\n";
    if (!url.isEmpty())
        body += "url=" + url + "\r\n";
    return body;
}

} // namespace

TEST(UpdateFile, VersionsCompareAsNumbers)
{
    // 12.9 beats 12.80 because 12.9 > 12.8 as decimals; comparing part by part would find 9 < 80
    // and say the opposite. Text that is no number gives nullopt, not false.
    struct Case
    {
        const char *remote;
        std::optional<bool> newer;
    } cases[] = {{"12.9", true},    {"12.80", false},      {"12.8", false},
                 {"12.81", true},   {"13", true},          {"1.0", false},
                 {" 12.90 ", true}, {"v13", std::nullopt}, {"", std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(isNewerVersion(c.remote, "12.80"), c.newer) << c.remote;
}

TEST(UpdateFile, ReadsTheFileOrFallsBackToDefaults)
{
    const UpdateInfo full = parseUpdateFile(updateFile("12.9", "https://x.example/dl"), "d");
    EXPECT_EQ(full.version, "12.9");
    EXPECT_EQ(full.url, "https://x.example/dl");
    // The list has three entries even though the file holds two messages; the missing one is
    // empty.
    EXPECT_EQ(full.messages, QStringList({"news one", "two", ""}));

    const char16_t utf16[] = u"[marvane_update]\r\nVERSION=13.1\r\n";
    // UTF-16 with its byte-order mark; the 2 taken off the size is the literal's terminating zero.
    // Section and key are also spelled in another case than in updateFile().
    const UpdateInfo wide
        = parseUpdateFile(QByteArray("\xFF\xFE", 2)
                              + QByteArray(reinterpret_cast<const char *>(utf16), sizeof utf16 - 2),
                          "d");
    EXPECT_EQ(wide.version, "13.1");

    // An error page instead of the update file never offers anything.
    const UpdateInfo page = parseUpdateFile("<html><body>Not Found</body></html>", "http://b");
    // The default version 1.0 lies below the program's, so a page without the section counts as
    // nothing new.
    EXPECT_EQ(page.version, "1.0");
    EXPECT_EQ(page.url, "http://b");
    EXPECT_EQ(isNewerVersion(page.version, "12.80"), false);
}

TEST(UpdateFile, NineDayRule)
{
    // With 8.5 days the stored value is 45991.5. Cutting it to its day, 45991, before subtracting
    // would give 9 and make the check due too early. A date in the future is not due either.
    struct Case
    {
        double last;
        bool on;
        AutoCheckDecision decision;
    } cases[] = {{0, true, AutoCheckDecision::FirstStart},
                 {kToday - 8, true, AutoCheckDecision::NotDue},
                 // A stored time of day counts: eight and a half days are eight whole days.
                 {kToday - 8.5, true, AutoCheckDecision::NotDue},
                 {kToday - 9, true, AutoCheckDecision::Due},
                 {kToday - 9, false, AutoCheckDecision::SwitchedOff},
                 {kToday - 400, true, AutoCheckDecision::Due},
                 {kToday, true, AutoCheckDecision::NotDue},
                 {kToday + 30, true, AutoCheckDecision::NotDue}};
    for (const Case &c : cases)
        EXPECT_EQ(autoCheckDecision(fromLegacyDays(c.last), kTodayDate, c.on), c.decision)
            << kToday - c.last;
}

TEST(UpdateFile, OnlyWebAddressesAreOpened)
{
    for (const char *ok : {"http://example.com/dl.html", "https://example.com", "HTTPS://a.b/c?d"})
        EXPECT_TRUE(isOpenableDownloadUrl(ok)) << ok;
    for (const char *bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/x",
                            "http://", "", "/usr/bin/xterm", "c:\\setup.exe", "smb://host/share"})
        EXPECT_FALSE(isOpenableDownloadUrl(bad)) << bad;
}

TEST(UpdateServerRace, SecondaryWinsWhenThePrimaryDoesNotSayOk)
{
    Fixture f;
    // The primary replies first but without OK, so the race must go on waiting for the secondary,
    // where any text will do.
    f.primary.answer("/iptest.txt", {"NO"});
    f.secondary.answer("/iptest.txt", {"anything at all", 150});
    QNetworkAccessManager network;
    UpdateServerRace race("http://" + f.primary.host(), "http://" + f.secondary.host(), &network);
    EXPECT_EQ(race.waitForChoice(5000), "http://" + f.secondary.host());
    EXPECT_EQ(f.primary.requests, QStringList({"/iptest.txt"}));
}

TEST(UpdateServerRace, PrimaryWinsWithOkAndFallbackWithoutAnswers)
{
    Fixture f;
    f.primary.answer("/iptest.txt", {"OK"});
    f.secondary.answer("/iptest.txt", {"late", 1500});
    QNetworkAccessManager network;
    {
        UpdateServerRace race("http://" + f.primary.host(), "http://" + f.secondary.host(),
                              &network);
        EXPECT_EQ(race.waitForChoice(5000), "http://" + f.primary.host());
    }
    {
        // Both servers silent past the wait: the primary is taken.
        f.primary.answer("/iptest.txt", {"OK", 2000});
        f.secondary.answer("/iptest.txt", {"x", 2000});
        UpdateServerRace race("http://" + f.primary.host(), "http://" + f.secondary.host(),
                              &network);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(race.waitForChoice(300), "http://" + f.primary.host());
        // The bound lies between the wait of 300 ms and the answers at 2000 ms, so it shows that
        // the race gave up on time.
        EXPECT_LT(t.elapsed(), 1500);
    }
}

TEST(UpdateCheck, FirstStartIsSilentAndTheNineDayRuleHolds)
{
    Fixture f;
    f.setHosts(f.primary.host(), f.secondary.host());
    f.primary.answer("/iptest.txt", {"OK"});
    f.secondary.answer("/iptest.txt", {"slow", 2000});
    f.primary.answer("/update/marvane_update.txt", {updateFile("12.9")});

    EXPECT_EQ(f.check()->autoUpdate(), UpdateCheck::Result::FirstStart);
    // The first start only stores today's date, from which the nine days then count; no server is
    // asked.
    EXPECT_EQ(f.lastDate(), kToday);
    EXPECT_TRUE(f.primary.requests.isEmpty());

    f.setLastDate(kToday - 8);
    EXPECT_EQ(f.check()->autoUpdate(), UpdateCheck::Result::NotDue);
    EXPECT_TRUE(f.primary.requests.isEmpty());

    f.setLastDate(kToday - 9);
    EXPECT_EQ(f.check()->autoUpdate(), UpdateCheck::Result::Declined);
    // Declining also moves the date, so the question does not return at the next start.
    EXPECT_EQ(f.lastDate(), kToday);
    EXPECT_TRUE(f.primary.requests.contains("/update/marvane_update.txt"));
    ASSERT_EQ(f.prompter.questions.size(), 1);
    EXPECT_EQ(f.prompter.questions[0],
              "发现新版本 《Marvane》12.9\nnews one\ntwo\n\n\n您要下载吗？");
    EXPECT_TRUE(f.prompter.notices.isEmpty());

    // Switched off: no automatic check, while the manual one still works.
    f.setLastDate(kToday - 9);
    auto check = f.check();
    check->setAutoCheckOn(false);
    EXPECT_EQ(check->autoUpdate(), UpdateCheck::Result::SwitchedOff);
    EXPECT_EQ(check->manualCheck(), UpdateCheck::Result::Declined);
}

TEST(UpdateCheck, NoServerSetKeepsTheAutomaticCheckSilent)
{
    Fixture f;
    // Thirty days make the check due, so the missing server, not the date, explains the silence.
    f.setLastDate(kToday - 30);
    for (Edition e : {Edition::Chinese, Edition::English}) {
        auto check = f.check(e);
        EXPECT_EQ(check->autoUpdate(), UpdateCheck::Result::NoServer);
        EXPECT_TRUE(f.prompter.notices.isEmpty());
        EXPECT_EQ(check->manualCheck(), UpdateCheck::Result::NoServer);
        EXPECT_EQ(f.prompter.notices, QStringList({f.shown("no_server")}));
        EXPECT_TRUE(check->webPage().isEmpty());
        f.prompter.notices.clear();
    }
}

TEST(UpdateCheck, ManualCheckReportsEveryOutcome)
{
    Fixture f;
    f.setHosts(f.primary.host(), f.secondary.host());
    // The primary's NO sends every case to the secondary, which is why the update files are set
    // there.
    f.primary.answer("/iptest.txt", {"NO"});
    f.secondary.answer("/iptest.txt", {"hello"});
    f.prompter.answerYes = true;

    // A nullptr notice or address means that none may appear. "secondary" is a marker, since the
    // server's port is known only at run time.
    struct Case
    {
        LocalHttpServer::Answer file;
        UpdateCheck::Result result;
        const char *notice; // id, or nullptr
        const char *opened;
    } cases[] = {
        {{updateFile("12.80")}, UpdateCheck::Result::UpToDate, "ID_15", nullptr},
        {{"<html>no update file</html>"}, UpdateCheck::Result::UpToDate, "ID_15", nullptr},
        {{"oops", 0, 500}, UpdateCheck::Result::FetchFailed, "fetch_failed", nullptr},
        {{updateFile("twelve")}, UpdateCheck::Result::BadVersion, nullptr, nullptr},
        {{updateFile("12.9", "file:///etc/passwd")},
         UpdateCheck::Result::UnsafeUrl,
         "unsafe_url",
         nullptr},
        {{updateFile("12.9", "https://dl.example/marvane")},
         UpdateCheck::Result::Opened,
         nullptr,
         "https://dl.example/marvane"},
        // Without a "url" the chosen server is the download page.
        {{updateFile("13")}, UpdateCheck::Result::Opened, nullptr, "secondary"},
    };
    // One object serves all cases, so the server chosen in the first is kept for the rest.
    auto check = f.check();
    for (const Case &c : cases) {
        f.secondary.answer("/update/marvane_update.txt", c.file);
        f.prompter.notices.clear();
        f.prompter.opened.clear();
        f.secondary.requests.clear();
        EXPECT_EQ(check->manualCheck(), c.result) << c.file.body.toStdString();
        // Each outcome comes from the update file's own answer (a 500 for the failed fetch), not
        // from a request that went elsewhere or never went.
        QStringList asked = f.secondary.requests;
        asked.removeAll(QStringLiteral("/iptest.txt")); // the race, on the first check only
        EXPECT_EQ(asked, QStringList{"/update/marvane_update.txt"}) << c.file.body.toStdString();
        EXPECT_EQ(f.prompter.notices, c.notice ? QStringList({f.shown(c.notice)}) : QStringList())
            << c.file.body.toStdString();
        const QString want = c.opened == nullptr                   ? QString()
                             : QByteArray(c.opened) == "secondary" ? "http://" + f.secondary.host()
                                                                   : QString(c.opened);
        // An empty list yields an empty QUrl here, which matches the empty string wanted when
        // nothing may be opened.
        EXPECT_EQ(f.prompter.opened.value(0).toString(), want) << c.file.body.toStdString();
    }
    // The race ran once for the whole run.
    EXPECT_EQ(f.primary.requests.count("/iptest.txt"), 1);
    EXPECT_EQ(check->webPage().toString(),
              "http://" + f.secondary.host() + "/reg.asp?software=supermarvane");
}

TEST(UpdateCheck, EnglishEditionUsesTheSiteAndReportsFailures)
{
    Fixture f;
    f.setHosts({}, {}, "http://" + f.primary.host());
    f.setLastDate(kToday - 10);
    // The automatic check of the English edition is not silent: a failed fetch is reported. The
    // failure is the server's 404 for the file asked, nothing else.
    EXPECT_EQ(f.check(Edition::English)->autoUpdate(), UpdateCheck::Result::FetchFailed);
    EXPECT_EQ(f.prompter.notices, QStringList({f.shown("fetch_failed")}));
    // The full list is compared: the site is used directly, without a race request first.
    EXPECT_EQ(f.primary.requests, QStringList{"/update/quenlit_en.txt"});

    // The manual check asks for a different file than the automatic one above, so only this path
    // gets an answer.
    f.primary.answer("/update/marvane_update_en.txt", {updateFile("12.80")});
    f.prompter.notices.clear();
    EXPECT_EQ(f.check(Edition::English)->manualCheck(), UpdateCheck::Result::UpToDate);
    EXPECT_EQ(f.check(Edition::English)->webPage().toString(), "http://" + f.primary.host() + "/");
}

// A site named without a scheme: the automatic check goes there over https, the manual check
// over http.
TEST(UpdateCheck, TheAutomaticCheckAsksABareSiteOverHttps)
{
    Fixture f;
    f.setHosts({}, {}, f.primary.host());
    f.primary.answer("/update/marvane_update_en.txt", {updateFile("12.80")});
    // The automatic check's file is on offer too, so over plain HTTP it would succeed; the failure
    // below cannot come from a 404.
    f.primary.answer("/update/quenlit_en.txt", {updateFile("12.80")});
    f.setLastDate(kToday - 10);
    // The test server speaks plain HTTP only, so the https fetch fails at the handshake.
    EXPECT_EQ(f.check(Edition::English)->autoUpdate(), UpdateCheck::Result::FetchFailed);
    EXPECT_TRUE(f.primary.requests.isEmpty());
    // Exactly one connection: after the failed handshake there is no second attempt over plain
    // HTTP.
    ASSERT_EQ(f.primary.openings.size(), 1);
    EXPECT_EQ(f.primary.openings[0].left(1), QByteArray("\x16", 1))
        << f.primary.openings[0].toHex().toStdString();

    EXPECT_EQ(f.check(Edition::English)->manualCheck(), UpdateCheck::Result::UpToDate);
    EXPECT_EQ(f.primary.requests, QStringList{"/update/marvane_update_en.txt"});
    // The web page of a bare site is given as https, although the manual check just fetched over
    // http.
    EXPECT_EQ(f.check(Edition::English)->webPage().toString(), "https://" + f.primary.host() + "/");
}

TEST(UpdateCheck, NothingHappensWhileTheWindowIsHidden)
{
    Fixture f;
    f.setHosts(f.primary.host(), {});
    f.setLastDate(kToday - 20);
    f.prompter.visible = false;
    EXPECT_EQ(f.check()->autoUpdate(), UpdateCheck::Result::NotVisible);
    // The date stays as it was, so the overdue check is not used up and can run once the window is
    // visible.
    EXPECT_EQ(f.lastDate(), kToday - 20);
    EXPECT_TRUE(f.primary.requests.isEmpty());
}
