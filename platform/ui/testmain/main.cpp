// The main of test programs written against the window layer: one
// QApplication for the whole program (offscreen unless the environment says
// otherwise), settings in a folder of their own, and, when a test fails, its
// visible windows saved as PNG files under the build tree.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/gui.h"
#include "platform/ui/testing.h"

namespace {

// The offscreen platform says so each time a window is raised or grabs the
// keyboard; nothing else is hidden.
QtMessageHandler g_previous = nullptr;

void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (g_previous)
        g_previous(type, context, text);
}

// At a test's first failure, while its windows still exist, their images
// go to <output>/<program>/<suite>.<test>-<n>.png.
class GrabOnFailure : public ::testing::EmptyTestEventListener {
public:
    explicit GrabOnFailure(std::string folder) : m_folder(std::move(folder)) {}
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        m_saved = false;
        m_name = std::string(info.test_suite_name()) + "." + info.name();
        for (char& c : m_name)
            if (c == '/')
                c = '_';
    }
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        // Windows are only touched on the GUI thread.
        if (!result.failed() || m_saved || QThread::currentThread() != QCoreApplication::instance()->thread())
            return;
        m_saved = true;
        // (gtest holds its lock here: the name was kept at the start.)
        QDir().mkpath(QString::fromStdString(m_folder));
        for (const std::string& file : platform::ui::testing::SaveTopLevelWindows(m_folder + "/" + m_name))
            std::printf("window image: %s\n", file.c_str());
    }

private:
    std::string m_folder;
    std::string m_name;
    bool m_saved = false;
};

// What one test leaves on the GUI thread must not reach the next: closing
// an application's main window posts WM_QUIT, and with no message loop of
// the application to take it, the next modal loop would end at once. Actions
// scripted for a modal or a menu that never came are dropped as well.
class IsolateTests : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            return;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        platform::ui::testing::ClearModalActions();
        platform::ui::testing::ClearPopupMenuChoices();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    g_previous = qInstallMessageHandler(&FilterMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/platformui-tests-runtime";
        ::mkdir(runtime.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    // Settings the tests write go to a folder of their own.
    QTemporaryDir registry;
    if (registry.isValid() && qEnvironmentVariableIsEmpty("QOR_REGISTRY_DIR"))
        qputenv("QOR_REGISTRY_DIR", registry.path().toLocal8Bit());
    platform::ui::Application app(argc, argv);
    platform::ui::InitializeGuiThread();
    ::testing::InitGoogleTest(&argc, argv);
    std::string program = QFileInfo(QString::fromLocal8Bit(argv[0])).baseName().toStdString();
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new GrabOnFailure(std::string(QOR_TEST_OUTPUT_DIR) + "/" + program));
    ::testing::UnitTest::GetInstance()->listeners().Append(new IsolateTests);
    return RUN_ALL_TESTS();
}
