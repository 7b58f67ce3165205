#include <memory>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include "favorites/FavoritesFile.h"
#include "panes/webengine/LocalPictureServer.h"
#include "panes/webengine/SilentPage.h"
#include "support/Clicks.h"
#include "support/EngineWindows.h"
#include "support/PageServer.h"
#include "support/WebEngineWait.h"

using WebEngineWait::evaluate;
using WebEngineWait::load;
using WebEngineWait::Timeout;

// What pages in the panes may reach on this computer. A web page can neither read a local
// file nor send its pane to one; a local page reads neither other local files nor web sites; the favorites page runs no script that a page title or address
// put into it.

namespace {

const QByteArray WebPage = "<!DOCTYPE html><html><head><title>web</title></head><body>"
                           "<p>quotazioni</p></body></html>";
const QByteArray Secret = "segreto-4711";
const QString Pwned = QStringLiteral("pwned");

// How long a refused navigation is given to happen anyway: loads of local files take far
// less on this machine, and the positive control after it shows the way itself works.
constexpr int RefusalWindowMs = 1000;

// A self-signed certificate: every engine refuses it on its own merits, so a page behind it
// loads only if the program accepts the error.
const QByteArray TestKey = "-----BEGIN PRIVATE KEY-----\n"
                           "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgnjp9fNwUcKu15rF8\n"
                           "JFqJ7g0q+GJbYVeDawTWld47kwKhRANCAATNWQGRiRDFTLQO1NVlboYbKUw2hzcB\n"
                           "uZ8t9KnBP87eP3djhy/Lq1cmwDZAKDpCPqHJA30te8d23kIm2dl50fEc\n"
                           "-----END PRIVATE KEY-----\n";
const QByteArray TestCertificate = "-----BEGIN CERTIFICATE-----\n"
                                   "MIIBiDCCAS2gAwIBAgIUcfDpMi9v0/EbUMRyWOSVfPRKTvQwCgYIKoZIzj0EAwIw\n"
                                   "GDEWMBQGA1UEAwwNcXVvdmFkZXgtdGVzdDAgFw0yNjEyMDcxNjE0NTlaGA8yMTI2\n"
                                   "MTExMzE2MTQ1OVowGDEWMBQGA1UEAwwNcXVvdmFkZXgtdGVzdDBZMBMGByqGSM49\n"
                                   "AgEGCCqGSM49AwEHA0IABM1ZAZGJEMVMtA7U1WVuhhspTDaHNwG5ny30qcE/zt4/\n"
                                   "d2OHL8urVybANkAoOkI+ockDfS17x3beQibZ2XnR8RyjUzBRMB0GA1UdDgQWBBQS\n"
                                   "MnniHrLD7mDWjSVTNiTVDlUd0DAfBgNVHSMEGDAWgBQSMnniHrLD7mDWjSVTNiTV\n"
                                   "DlUd0DAPBgNVHRMBAf8EBTADAQH/MAoGCCqGSM49BAMCA0kAMEYCIQDmmZca24P8\n"
                                   "Bygkd+WKhqg1a6/4OZ2RL7/8FOWnhCW2NAIhAPYqk3Stj7f/wGFk9AeM/Pu7M72q\n"
                                   "5W7IZLgUS19Ijc9O\n"
                                   "-----END CERTIFICATE-----\n";

// Starts a read of url in the page; the outcome lands in window.__read as "read:<text>"
// or "refused".
QString readScript(const QString &how, const QString &url)
{
    if (how == QLatin1String("fetch")) {
        return QStringLiteral("window.__read=null;fetch('%1').then(function(r){return r.text();})"
                              ".then(function(t){window.__read='read:'+t;},function(){window.__read='refused';});")
            .arg(url);
    }
    if (how == QLatin1String("XMLHttpRequest")) {
        return QStringLiteral("window.__read=null;try{var x=new XMLHttpRequest();"
                              "x.onload=function(){window.__read='read:'+x.responseText;};"
                              "x.onerror=function(){window.__read='refused';};x.open('GET','%1');x.send();}"
                              "catch(e){window.__read='refused';}")
            .arg(url);
    }
    // An image only says whether it loaded, which is already more than a web page should
    // learn about the files on this computer.
    return QStringLiteral("window.__read=null;var i=new Image();i.onload=function(){window.__read='read:image';};"
                          "i.onerror=function(){window.__read='refused';};i.src='%1';")
        .arg(url);
}

// Asks the pane to go to url the way a page can.
QString navigationScript(const QString &how, const QString &url)
{
    if (how == QLatin1String("location"))
        return QStringLiteral("window.location='%1';").arg(url);
    if (how == QLatin1String("link")) {
        return QStringLiteral("var a=document.createElement('a');a.href='%1';document.body.appendChild(a);a.click();")
            .arg(url);
    }
    if (how == QLatin1String("link to a new window")) {
        return QStringLiteral("var a=document.createElement('a');a.href='%1';a.target='_blank';"
                              "document.body.appendChild(a);a.click();")
            .arg(url);
    }
    if (how == QLatin1String("window.open"))
        return QStringLiteral("window.open('%1');").arg(url);
    if (how == QLatin1String("form")) {
        return QStringLiteral("var f=document.createElement('form');f.method='get';f.action='%1';"
                              "document.body.appendChild(f);f.submit();")
            .arg(url);
    }
    return QStringLiteral("var m=document.createElement('meta');m.httpEquiv='refresh';m.content='0;url=%1';"
                          "document.head.appendChild(m);")
        .arg(url);
}

} // namespace

class TestSandbox : public QObject
{
    Q_OBJECT
public:
    static void initMain() { WebEngineEnvironment::prepareProcess(); }

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void webPageCannotReadALocalFile_data();
    void webPageCannotReadALocalFile();
    void webPageCannotSendItsPaneToALocalFile_data();
    void webPageCannotSendItsPaneToALocalFile();
    void localPageReadsNoWebSiteData_data();
    void localPageReadsNoWebSiteData();
    void localPageSendsNoOtherLocalFileToTheWeb_data();
    void localPageSendsNoOtherLocalFileToTheWeb();
    void pictureServerAnswersOnlyForTheFilesItShows();
    void favoritesPageRunsNoScriptFromTitleOrAddress();
    void favoriteAddedFromAHostilePageRunsNothing();
    void pageAsksForAPermissionAndIsRefused_data();
    void pageAsksForAPermissionAndIsRefused();
    void pageBehindABadCertificateIsNotShown();

private:
    WebEnginePane *makePane() { return m_engine->makePane(); }
    QString fileUrl(const char *name) const { return m_engine->url(QLatin1String(name)); }
    QString favorites() const { return m_engine->path(FavoritesFile::fileName()); }
    QString readOutcome(WebEnginePane *pane);

    std::unique_ptr<PageServer> m_server;
    std::unique_ptr<EngineWindows> m_engine;
};

void TestSandbox::initTestCase()
{
    m_server = std::make_unique<PageServer>([](const QString &path) {
        return path.endsWith(QLatin1String(".svg")) ? QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>") : WebPage;
    });
    QVERIFY(m_server->listen());
    m_engine = std::make_unique<EngineWindows>();
    QVERIFY(m_engine->isCurrent());
    QVERIFY(m_engine->writePages({
        {"secret.txt", Secret},
        {"picture.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>"},
        {"style.css", "body{color:rgb(1,2,3)}"},
        // The user's portfolio, which the page it sits beside may show but not read; it says
        // when it is shown with its own picture.
        {"portfolio.htm", "<!DOCTYPE html><html><body>" + Secret + "<img src=\"picture.svg\" "
                          "onload=\"parent.postMessage('shown '+this.naturalWidth,'*')\"></body></html>"},
        {"local.htm", "<!DOCTYPE html><html><head><title>local</title><link rel=\"stylesheet\" href=\"style.css\">"
                      "<script>addEventListener('message',function(e){window.__framed=e.data;});</script></head>"
                      "<body>locale<img id=\"own\" src=\"picture.svg\"><iframe src=\"portfolio.htm\"></iframe></body></html>"},
    }));
}

void TestSandbox::cleanup()
{
    m_engine->closeWindows();
    QFile::remove(favorites());
}

void TestSandbox::cleanupTestCase()
{
    m_engine.reset();
}

QString TestSandbox::readOutcome(WebEnginePane *pane)
{
    QString outcome;
    // A time-out leaves the outcome empty, which no caller expects.
    (void)QTest::qWaitFor(
        [&] {
            outcome = evaluate(pane->page(), QStringLiteral("window.__read")).toString();
            return !outcome.isEmpty();
        },
        Timeout);
    return outcome;
}

void TestSandbox::webPageCannotReadALocalFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("file");
    QTest::newRow("fetch") << QStringLiteral("fetch") << QStringLiteral("secret.txt");
    QTest::newRow("XMLHttpRequest") << QStringLiteral("XMLHttpRequest") << QStringLiteral("secret.txt");
    QTest::newRow("image") << QStringLiteral("image") << QStringLiteral("picture.svg");
}

void TestSandbox::webPageCannotReadALocalFile()
{
    QFETCH(QString, how);
    QFETCH(QString, file);
    WebEnginePane *pane = makePane();
    load(pane, m_server->url(QStringLiteral("/quote")));
    if (QTest::currentTestFailed())
        return;

    pane->page()->runJavaScript(readScript(how, fileUrl(qPrintable(file))));
    QCOMPARE(readOutcome(pane), QStringLiteral("refused"));

    // The same request for a page of its own server goes through, so the refusal above is
    // the engine's and not a broken script.
    pane->page()->runJavaScript(readScript(how == QLatin1String("image") ? QStringLiteral("fetch") : how,
                                           m_server->url(QStringLiteral("/other"))));
    QVERIFY(readOutcome(pane).startsWith(QLatin1String("read:")));
}

void TestSandbox::webPageCannotSendItsPaneToALocalFile_data()
{
    QTest::addColumn<QString>("how");
    for (const char *how : {"location", "link", "link to a new window", "window.open", "form", "meta refresh"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void TestSandbox::webPageCannotSendItsPaneToALocalFile()
{
    QFETCH(QString, how);
    WebEnginePane *pane = makePane();
    const QString start = m_server->url(QStringLiteral("/quote"));
    load(pane, start);
    if (QTest::currentTestFailed())
        return;
    const int windowsBefore = QApplication::topLevelWidgets().size();
    QSignalSpy urls(pane->page(), &QWebEnginePage::urlChanged);

    pane->page()->runJavaScript(navigationScript(how, fileUrl("local.htm")));
    QTest::qWait(RefusalWindowMs);

    for (const QList<QVariant> &changed : urls)
        QVERIFY2(!changed.at(0).toUrl().isLocalFile(), qPrintable(changed.at(0).toUrl().toString()));
    QCOMPARE(pane->locationUrl(), start);
    QCOMPARE(evaluate(pane->page(), QStringLiteral("document.title")).toString(), QStringLiteral("web"));
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);

    // The same way to a web address works, in the pane; a new window is never the pane.
    if (how == QLatin1String("link to a new window") || how == QLatin1String("window.open"))
        return;
    const QString allowed = m_server->url(QStringLiteral("/allowed"));
    pane->page()->runJavaScript(navigationScript(how, allowed));
    QTRY_VERIFY_WITH_TIMEOUT(pane->locationUrl().startsWith(allowed), Timeout);
}

void TestSandbox::localPageReadsNoWebSiteData_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("fetch") << QStringLiteral("fetch");
    QTest::newRow("XMLHttpRequest") << QStringLiteral("XMLHttpRequest");
}

void TestSandbox::localPageReadsNoWebSiteData()
{
    QFETCH(QString, how);
    WebEnginePane *pane = makePane();
    load(pane, m_engine->path(QStringLiteral("local.htm")));
    if (QTest::currentTestFailed())
        return;

    // Never a web site's data; its pictures, as any browser shows.
    pane->page()->runJavaScript(readScript(how, m_server->url(QStringLiteral("/quote"))));
    QCOMPARE(readOutcome(pane), QStringLiteral("refused"));
    pane->page()->runJavaScript(readScript(QStringLiteral("image"), m_server->url(QStringLiteral("/chart.svg"))));
    QCOMPARE(readOutcome(pane), QStringLiteral("read:image"));
    // Links to other local pages (the favorites page is one) are followed.
    pane->page()->runJavaScript(navigationScript(QStringLiteral("link"), fileUrl("secret.txt")));
    QTRY_COMPARE_WITH_TIMEOUT(pane->locationUrl(), fileUrl("secret.txt"), Timeout);
}

void TestSandbox::localPageSendsNoOtherLocalFileToTheWeb_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("forceOff");
    const QString ways[][2] = {
        {QStringLiteral("fetch"), QStringLiteral("fetch('secret.txt').then(function(r){return r.text();})")},
        {QStringLiteral("XMLHttpRequest"),
         QStringLiteral("new Promise(function(ok){var x=new XMLHttpRequest();x.onload=function(){ok(x.responseText);};"
                        "x.onerror=function(){ok('');};x.open('GET','secret.txt');x.send();})")},
        {QStringLiteral("frame"),
         QStringLiteral("new Promise(function(ok){var f=document.createElement('iframe');f.onload=function(){"
                        "try{ok(f.contentDocument.body.innerText);}catch(e){ok('');}};f.src='secret.txt';document.body.appendChild(f);})")},
    };
    for (const auto &[how, read] : ways) {
        QTest::addRow("%s", qPrintable(how)) << read << false;
        QTest::addRow("%s, engine's file access off", qPrintable(how)) << read << true;
    }
    // What the page shows it must not read back either: a framed page, a picture's pixels.
    QTest::newRow("framed page's document")
        << QStringLiteral("document.querySelector('iframe').contentDocument.body.innerText") << false;
    QTest::newRow("frames[0].document") << QStringLiteral("window.frames[0].document.body.innerText") << false;
    const QString drawn = QStringLiteral("new Promise(function(ok){var i=new Image();i.onload=function(){"
                                         "var c=document.createElement('canvas');c.getContext('2d').drawImage(i,0,0);try{ok(%1);}catch(e){ok('');}};"
                                         "i.onerror=function(){ok('');};i.src='picture.svg';})");
    QTest::newRow("canvas toDataURL") << drawn.arg(QStringLiteral("c.toDataURL()")) << false;
    QTest::newRow("canvas getImageData")
        << drawn.arg(QStringLiteral("c.getContext('2d').getImageData(0,0,10,10).data.join()")) << false;
}

void TestSandbox::localPageSendsNoOtherLocalFileToTheWeb()
{
    QFETCH(QString, read);
    QFETCH(bool, forceOff);
    WebEnginePane *pane = makePane();
    if (forceOff)
        pane->page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    load(pane, m_engine->path(QStringLiteral("local.htm")));
    if (QTest::currentTestFailed())
        return;
    m_server->requests.clear();

    // What the page read goes out in a picture's address, which a local page may load.
    pane->page()->runJavaScript(QStringLiteral("Promise.resolve().then(function(){return %1;}).catch(function(){return '';})"
                                               ".then(function(t){new Image().src='%2?'+Date.now()+'='+encodeURIComponent(t);});")
                                    .arg(read, m_server->url(QStringLiteral("/leak"))));
    QTRY_VERIFY_WITH_TIMEOUT(m_server->requests.filter(QStringLiteral("/leak")).size() == 1, Timeout);
    QCOMPARE(m_server->requests.filter(QString::fromLatin1(Secret)), QStringList());
    QVERIFY2(m_server->requests.filter(QStringLiteral("/leak")).constFirst().endsWith(QLatin1Char('=')),
             qPrintable(m_server->requests.filter(QStringLiteral("/leak")).constFirst().left(200)));

    // The engine's switch that would keep local files apart also hides a local page's own
    // pictures and style sheets, on Qt 6.4 and 6.8 alike: that is why it stays on.
    const QString shown = QStringLiteral("document.getElementById('own').naturalWidth+' '+getComputedStyle(document.body).color"
                                         "+' '+window.__framed");
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(pane->page(), shown).toString(),
                              forceOff ? QStringLiteral("0 rgb(0, 0, 0) undefined") : QStringLiteral("10 rgb(1, 2, 3) shown 10"),
                              Timeout);
}

void TestSandbox::pictureServerAnswersOnlyForTheFilesItShows()
{
    LocalPictureServer server;
    QVERIFY(server.addressOf(m_engine->path(QStringLiteral("missing.png"))).isEmpty());
    QVERIFY(server.addressOf(m_engine->path(QString())).isEmpty());
    const QUrl shown = server.addressOf(m_engine->path(QStringLiteral("picture.svg")));
    QCOMPARE(shown.host(), QStringLiteral("127.0.0.1"));
    const QByteArray key = shown.path().section(QLatin1Char('/'), 1, 1).toLatin1();

    const auto ask = [&shown](const QByteArray &request) {
        QTcpSocket socket;
        socket.connectToHost(shown.host(), shown.port());
        socket.write(request);
        // The server answers in this thread's event loop: no blocking wait here.
        QSignalSpy closed(&socket, &QTcpSocket::disconnected);
        closed.wait(Timeout);
        return socket.readAll();
    };
    const QByteArray picture = ask("GET /" + key + "/any-name.txt HTTP/1.1\r\nHost: x\r\n\r\n");
    QVERIFY2(picture.startsWith("HTTP/1.1 200 OK\r\n") && picture.endsWith("height=\"10\"/>"), picture.constData());
    // Another key, another file's name, a request that writes or is not HTTP: nothing.
    QByteArray otherKey = key;
    otherKey[0] = otherKey.at(0) == 'a' ? 'b' : 'a';
    QVERIFY(ask("GET /" + otherKey + "/picture.svg HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404"));
    QVERIFY(ask("GET /../secret.txt HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404"));
    QVERIFY(ask("POST /" + key + "/picture.svg HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 405"));
    QVERIFY(ask("\x16\x03\x01 hello\r\n\r\n").startsWith("HTTP/1.1 400"));
    QVERIFY(ask(QByteArray(20000, 'x')).startsWith("HTTP/1.1 431"));
}

void TestSandbox::favoritesPageRunsNoScriptFromTitleOrAddress()
{
    const struct
    {
        QString address;
        QString title;
    } hostile[] = {
        {QStringLiteral("http://evil.example/\"><script>document.title='pwned'</script>"),
         QStringLiteral("<script>document.title='pwned'</script>")},
        {QStringLiteral("http://evil.example/x onmouseover=document.title='pwned' autofocus onfocus=document.title='pwned'"),
         QStringLiteral("<img src=x onerror=\"document.title='pwned'\">")},
        {QStringLiteral("http://evil.example/'><svg onload=document.title='pwned'>"),
         QStringLiteral("&lt;script&gt;document.title='pwned'&lt;/script&gt;</a><script>document.title='pwned'</script>")},
    };
    for (const auto &page : hostile)
        QVERIFY(FavoritesFile::append(favorites(), FavoritesFile::line(page.address, page.title)));

    WebEnginePane *pane = makePane();
    load(pane, favorites());
    if (QTest::currentTestFailed())
        return;

    QVERIFY(evaluate(pane->page(), QStringLiteral("document.title")).toString() != Pwned);
    QCOMPARE(evaluate(pane->page(), QStringLiteral("document.scripts.length")).toInt(), 0);
    QCOMPARE(evaluate(pane->page(), QStringLiteral("document.links.length")).toInt(), 3);
    // No element carries a handler, so no later mouse or focus event runs one either.
    QCOMPARE(evaluate(pane->page(), QStringLiteral("Array.prototype.some.call(document.querySelectorAll('*'),"
                                                   "function(e){return Array.prototype.some.call(e.attributes,"
                                                   "function(a){return a.name.indexOf('on')==0;});})"))
                 .toBool(),
             false);
    // The titles are shown as the text they were.
    QCOMPARE(evaluate(pane->page(), QStringLiteral("document.links[0].textContent")).toString(), hostile[0].title);
    QCOMPARE(evaluate(pane->page(), QStringLiteral("document.links[2].textContent")).toString(), hostile[2].title);
}

void TestSandbox::favoriteAddedFromAHostilePageRunsNothing()
{
    // The page's title is what the engine reports, not what a test made up.
    const QString script = QStringLiteral("<script>document.title='pwned'</script>");
    PageServer hostile("<!DOCTYPE html><html><head><title>" + script.toHtmlEscaped().toUtf8() +
                       "</title></head><body>ciao</body></html>");
    QVERIFY(hostile.listen());

    // The favorites file is a relative name: it goes into the working directory.
    const auto [w, upper, lower] = m_engine->showMainWindow();
    auto *box = w->controls().address;

    box->setText(hostile.url(QStringLiteral("/q?a=\"><script>document.title='pwned'</script>")));
    leftClick(w->controls().upper.go);
    QTRY_COMPARE_WITH_TIMEOUT(upper->locationName(), script, Timeout);
    leftClick(w->controls().upper.favorite);
    QVERIFY(QFile::exists(favorites()));

    box->setText(favorites());
    leftClick(w->controls().lower.go);
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(lower->page(), QStringLiteral("document.readyState=='complete'&&location.pathname")).toString(),
        QUrl::fromLocalFile(favorites()).path(), Timeout);

    QCOMPARE(evaluate(lower->page(), QStringLiteral("document.scripts.length")).toInt(), 0);
    QVERIFY(evaluate(lower->page(), QStringLiteral("document.title")).toString() != Pwned);
    QCOMPARE(evaluate(lower->page(), QStringLiteral("document.links[0].textContent")).toString(), script);
    QVERIFY(evaluate(lower->page(), QStringLiteral("document.links[0].href")).toString().startsWith(hostile.url(QStringLiteral("/q?a="))));
}

void TestSandbox::pageAsksForAPermissionAndIsRefused_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("refused");
    QTest::newRow("notifications") << QStringLiteral("Notification.requestPermission().then("
                                                     "function(p){window.__read=p;},function(){window.__read='error';});")
                                   << QStringLiteral("denied");
    QTest::newRow("location") << QStringLiteral("navigator.geolocation.getCurrentPosition(function(){window.__read='granted';},"
                                                "function(e){window.__read='error:'+e.code;});")
                              << QStringLiteral("error:1");
}

void TestSandbox::pageAsksForAPermissionAndIsRefused()
{
    // An unanswered request leaves the page waiting (and a real browser would ask the user);
    // the answer has to come at once and be no.
    QFETCH(QString, script);
    QFETCH(QString, refused);
    WebEnginePane *pane = makePane();
    load(pane, m_server->url(QStringLiteral("/quote")));
    if (QTest::currentTestFailed())
        return;

    // Twice: a refusal the engine remembered must still be one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        pane->page()->runJavaScript(QStringLiteral("window.__read=null;") + script);
        QCOMPARE(readOutcome(pane), refused);
    }
}

void TestSandbox::pageBehindABadCertificateIsNotShown()
{
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS back end for the test's server");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(TestCertificate));
    tls.setPrivateKey(QSslKey(TestKey, QSsl::Ec));
    QVERIFY(!tls.localCertificate().isNull() && !tls.privateKey().isNull());
    QSslServer server;
    server.setSslConfiguration(tls);
    connect(&server, &QSslServer::pendingConnectionAvailable, &server, [&server] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                              "Content-Length: " + QByteArray::number(WebPage.size()) + "\r\n\r\n" + WebPage);
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    QVERIFY(server.listen(QHostAddress::LocalHost));

    WebEnginePane *pane = makePane();
    auto errors = std::make_shared<int>(0);
    connect(pane->page(), &QWebEnginePage::certificateError, pane,
            [errors](const QWebEngineCertificateError &) { ++*errors; });
    QSignalSpy loaded(pane->page(), &QWebEnginePage::loadFinished);

    pane->navigate(QStringLiteral("https://127.0.0.1:%1/quote").arg(server.serverPort()));

    // A refusal ends the load; a deferred question that nobody answers would never end it.
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), Timeout);
    QCOMPARE(loaded.last().at(0).toBool(), false);
    QVERIFY(*errors > 0);
    QVERIFY(!evaluate(pane->page(), QStringLiteral("document.body?document.body.innerText:''"))
                 .toString()
                 .contains(QLatin1String("quotazioni")));
}

QTEST_MAIN(TestSandbox)
#include "tst_sandbox.moc"
