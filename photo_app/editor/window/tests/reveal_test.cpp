// Showing a file in the file manager over a private session bus with a
// file manager of the test's own, and the folder opened when none answers.
#include "photo_app/editor/window/reveal.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>

#include "photo_app/editor/window/tests/window_fixture.h"

namespace photo_app::editor::window {
namespace {

namespace fs = std::filesystem;

// The file manager's side of the call.
class FakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public slots:
  // Exported over the bus under this name and these argument types, so both parameters must stay
  // even though the second is unused. Appending keeps a repeated call visible to the comparison.
  void ShowItems(const QStringList& uris, const QString& startup_id) {
    shown += uris;
    (void)startup_id;
  }

 public:
  QStringList shown;
};

class RevealTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::application(); }
  void SetUp() override {
    // Set before anything can fail, so no real folder window opens. It captures this fixture,
    // which is why TearDown, run even after a skip, has to replace it.
    set_url_opener([this](const QUrl& url) { opened.push_back(url); });
    // Without forking, the daemon stays this process's child and kill() reaches it; the address
    // goes to descriptor 1, standard output, where readLine() picks it up.
    bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    if (!bus.waitForStarted(5000)) GTEST_SKIP() << "no dbus-daemon (package dbus-daemon)";
    ASSERT_TRUE(bus.waitForReadyRead(5000));
    address = QString::fromUtf8(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
  }
  void TearDown() override {
    set_url_opener({});
    // Qt keeps connections by name, so one left behind would be handed to the next test although
    // its daemon is gone.
    QDBusConnection::disconnectFromBus(QStringLiteral("lf-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("lf-service"));
    bus.kill();
    bus.waitForFinished(5000);
  }
  QProcess bus;
  QString address;
  std::vector<QUrl> opened;
};

TEST_F(RevealTest, TheFileManagerShowsTheFile) {
  QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("lf-service"));
  ASSERT_TRUE(service.isConnected());
  FakeFileManager manager;
  ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                     QDBusConnection::ExportAllSlots));
  // The name is claimed after the object is registered, so a caller that finds the name also finds
  // the object.
  ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
  QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("lf-client"));
  ASSERT_TRUE(client.isConnected());

  reveal_in_file_manager("/home/ana/Pictures/Sail boat #1.jpg", client);
  ASSERT_TRUE(testing::wait_until([&] { return !manager.shown.isEmpty(); }));
  // The space becomes %20 and the # becomes %23; a bare # would start a fragment and cut the path
  // short.
  EXPECT_EQ(manager.shown, QStringList{"file:///home/ana/Pictures/Sail%20boat%20%231.jpg"});
  // Gives a late fallback the chance to run before the check that no folder was opened.
  testing::settle();
  EXPECT_TRUE(opened.empty());
}

TEST_F(RevealTest, WithoutAFileManagerTheFolderOpens) {
  QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("lf-client"));
  ASSERT_TRUE(client.isConnected());
  reveal_in_file_manager("/home/ana/Pictures/a.jpg", client);
  ASSERT_TRUE(testing::wait_until([&] { return !opened.empty(); }));
  EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile("/home/ana/Pictures")});

  opened.clear();
  reveal_in_file_manager("/home/ana/Pictures/a.jpg", QDBusConnection(QStringLiteral("lf-not-connected")));
  // Checked without waiting: with no connection the folder must be opened before the call returns.
  EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile("/home/ana/Pictures")}) << "no session bus at all";
}

}  // namespace
}  // namespace photo_app::editor::window

#include "reveal_test.moc"
