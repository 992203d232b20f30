// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

namespace tolvenar::testing {

// An analysis table, read through its invokable accessors: its class is
// private to the analysis library.
class Table
{
public:
    // The widget is not owned and must outlive this reader.
    explicit Table(QObject *widget) : m_widget(widget) {}

    int rowCount() const { return invoke<int>("rowCount"); }
    QString text(int row, int column) const
    {
        return invoke<QString>("text", Q_ARG(int, row), Q_ARG(int, column));
    }
    QColor foreground(int row, int column) const
    {
        return invoke<QColor>("foreground", Q_ARG(int, row), Q_ARG(int, column));
    }
    QColor background(int row) const { return invoke<QColor>("background", Q_ARG(int, row)); }
    QVariant rowData(int row) const { return invoke<QVariant>("rowData", Q_ARG(int, row)); }
    QString headerText(int column) const
    {
        return invoke<QString>("headerText", Q_ARG(int, column));
    }
    // The texts that do not fit their cells.
    QStringList clippedTexts() const { return invoke<QStringList>("clippedTexts"); }

private:
    // R must be the return type the method is declared with, as Qt compares the type names. In the
    // widget's own thread the call is direct, so the result is filled in on return.
    template <class R>
    R invoke(const char *method, QGenericArgument a = {}, QGenericArgument b = {}) const
    {
        R result{};
        const bool invoked = QMetaObject::invokeMethod(
            m_widget, method, QReturnArgument<R>(QMetaType::fromType<R>().name(), result), a, b);
        // QVERIFY2 leaves its function with a bare return, so it sits in a lambda. A failed call
        // is recorded as a test failure, and the caller still gets a default value.
        [&] { QVERIFY2(invoked, method); }();
        return result;
    }
    QObject *m_widget;
};

} // namespace tolvenar::testing
