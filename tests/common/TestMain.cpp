// Test entry: source files are UTF-8, and wx reads narrow literals through the C library's character type,
// so the tests run with a UTF-8 LC_CTYPE as the program does.
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
