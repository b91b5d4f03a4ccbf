// The tests' main: points MG_TEST_OUTPUT at the build's output folder and, for widget tests,
// selects the offscreen platform and makes the one application object for the whole run, so
// that no test needs a display or a special environment.
#include <gtest/gtest.h>

#if MG_TEST_QT
#include <QApplication>
#endif

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("MG_TEST_OUTPUT", MG_TEST_OUTPUT_DIR, 0);
#if MG_TEST_QT
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
