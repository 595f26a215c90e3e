#pragma once

#include <QString>
#include <vector>

// One column of grid cells. Cells are kept independently of the row count:
// a cell never written reads as empty, a cell beyond the row count keeps its
// text (hidden), and changing the row count never clears a cell. The row
// count is never below 1. A negative row index is refused (std::out_of_range).
class StringColumn {
public:
    QString cell(int row) const;
    void setCell(int row, const QString& text);

    int rowCount() const { return rows; }
    // Sets the row count (values below 1 give 1); returns whether it changed.
    bool setRowCount(int count);

    void swapCells(int a, int b);

private:
    std::vector<QString> cells;
    int rows = 1;
};
