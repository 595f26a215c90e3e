#pragma once

#include <QCoreApplication>
#include <QTest>
#include <clocale>

// A test main for tests that drive the media engine: libmpv works only with
// LC_NUMERIC "C", which the application object's start-up changes.
#define ORVIN_ENGINE_TEST_MAIN(TestClass)            \
    int main(int argc, char** argv)                  \
    {                                                \
        QCoreApplication app(argc, argv);            \
        std::setlocale(LC_NUMERIC, "C");             \
        TestClass test;                              \
        return QTest::qExec(&test, argc, argv);      \
    }
