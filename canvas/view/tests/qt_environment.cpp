// One QApplication for the photo area tests.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // QApplication keeps references to argc and argv for its whole life, so they are static and
    // outlive SetUp.
    static int argc = 1;
    static char name[] = "canvas_view_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }

 private:
  QApplication* app_ = nullptr;
};

// Registers during static initialisation, before the tests run; googletest owns the environment.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
