// Browser tests run offscreen against the process-wide fixture server.
#include "BrowserFixture.h"

#include <gtest/gtest.h>

#include <QApplication>

#ifdef __SANITIZE_ADDRESS__
// Qt WebEngine deletes some of its own objects through a pointer to a
// smaller type, inside libQt6WebEngineCore. AddressSanitizer cannot
// suppress that check by library, so only the programs that host the
// browser switch it off; every other check stays on.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    fixture::PrepareBrowserTests(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
