/*
 * Stores cell texts in a vector that grows on demand, apart from the row count, so neither reading
 * nor writing a cell looks at that count.
 */
#include "core/StringColumn.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace {
void refuseNegative(int row)
{
    if (row < 0)
        throw std::out_of_range("Grid index out of range: " + std::to_string(row));
}
} // namespace

QString StringColumn::cell(int row) const
{
    refuseNegative(row);
    const auto index = static_cast<std::size_t>(row);
    return index < cells.size() ? cells[index] : QString();
}

void StringColumn::setCell(int row, const QString& text)
{
    refuseNegative(row);
    const auto index = static_cast<std::size_t>(row);
    // Growth goes just as far as the row written: text for row 5 of an empty column makes six
    // cells, the first five empty.
    if (index >= cells.size()) {
        if (text.isEmpty())
            return; // an unwritten cell already reads as empty
        cells.resize(index + 1);
    }
    cells[index] = text;
}

bool StringColumn::setRowCount(int count)
{
    const int clamped = count < 1 ? 1 : count;
    if (clamped == rows)
        return false;
    rows = clamped;
    return true;
}

void StringColumn::swapCells(int a, int b)
{
    // Both texts are read before either is written, so the first write cannot lose one, and a
    // negative index throws while the column is still unchanged.
    QString first = cell(a);
    QString second = cell(b);
    setCell(a, second);
    setCell(b, first);
}
