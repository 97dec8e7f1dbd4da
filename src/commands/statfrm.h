// The statistics of every solve: a row for each game type, size and kind of scramble, a chart
// of the selected row's last solves, and an export of the whole history.
#pragma once

#include "core/solvestats.h"
#include "toolkit/widgets/chart.h"
#include "toolkit/widgets/controls.h"
#include "toolkit/widgets/form.h"

#include <vector>

class statfrm : public tk::Form {
public:
    // `on`: the row to select at first, that of the puzzle on the board.
    explicit statfrm(solves::RowKey on);

    // The design.
    tk::Table tbl_rows;
    tk::Chart cht_solves;
    tk::CommandButton cb_export;
    tk::CommandButton cb_close;

    void Form_Load() override;
    bool Form_KeyDown(int keyCode, int shift) override;

    void tbl_rows_Change();
    void cb_export_Click();
    void cb_close_Click() { unload(); }

private:
    solves::RowKey on_;
    std::vector<solves::Row> rows_;
};

// The row's caption: "Sliding 4 × 4", "Sliding 4 × 4, full shuffle", "Drag 4 × 4".
std::string rowCaption(const solves::RowKey& k);
