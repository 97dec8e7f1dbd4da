// The main window. Its controls are its design; its handlers and procedures are defined in the
// folder of the feature that owns them (core/scramble.cpp defines Scramble, and so on).
#pragma once

#include "core/playmodel.h"
#include "toolkit/platform/system.h"
#include "toolkit/widgets/controls.h"
#include "toolkit/widgets/dialogs.h"
#include "toolkit/widgets/form.h"
#include "window/layout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class tlmin;
class PuzzleProgress;
class ScreenReader;
namespace rules {
struct Change;
struct Place;
} // namespace rules

// The window is the first of the play model's listeners: it draws every move.
class tlmain : public tk::Form, public PlayListener {
public:
    tlmain();
    ~tlmain() override;

    // The design.
    tk::PictureBox tlrz;                    // the board
    tk::PictureBox tlrz_s;                  // the scaled whole picture
    tk::PictureBox tlblank;                 // the blank piece
    tk::PictureBox tlpicfull;               // a picture file at its own size, only inside LoadPic
    tk::PictureBox pblib;                   // scratch for library BMPs
    tk::ControlArray<tk::PictureBox> tlpcs; // tray slots 0..10
    tk::PictureBox tldrag;                  // the floating piece
    tk::Shape hlpfr_rz;                     // find-help marker on the board (inside tlrz)
    tk::Shape hlpfr_pcs;                    // find-help marker on the tray
    tk::Shape tlframe_main;
    tk::Shape tlframe_border;
    tk::Shape tlframe_inner;
    tk::Label tlfr_t, tlfr_b, tlfr_l, tlfr_r; // frame animation bars
    tk::Frame fr_cmd;
    tk::CommandButton cb_new, cb_lib, cb_load, cb_save, cb_type, cb_grid, cb_resize, cb_scramble,
        cb_full, cb_help, cb_helpdoc, cb_min, cb_exit;
    tk::ImageCtl imglogo;
    tk::Label lbllogo;
    tk::Label lblmsg;
    tk::PictureBox hlpdoc; // the help panel
    tk::CommonDialog CMDialog1;

    // Events.
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Activate() override;
    void Form_MouseDown(int button, int shift, float x, float y) override;
    void Form_MouseMove(int button, int shift, float x, float y) override;
    void Form_MouseUp(int button, int shift, float x, float y) override;
    void Form_CloseBox() override;
    void Form_RatioChange() override;
    bool Form_KeyDown(int keyCode, int shift) override;

    void cb_new_Click();
    void cb_lib_Click();
    void cb_load_Click();
    void cb_save_Click();
    void cb_type_Click();
    void cb_grid_Click();
    void cb_resize_Click();
    void cb_scramble_Click();
    void cb_full_Click();
    void cb_help_Click();
    void cb_helpdoc_Click();
    void cb_min_Click();
    void cb_exit_Click();
    void tlrz_MouseDown(int button, int shift, float x, float y);
    void tlpcs_MouseDown(int16_t Index, int button, int shift, float x, float y);
    void tlrz_s_Click();
    void hlpdoc_Click();

    // Procedures.
    void ScrResize();
    void FrmRzMove();
    void LoadPic(const std::string& mode);
    void Scramble();
    // The same, by the given kind of shuffle (the sliding game's full shuffle, or the walk).
    void Scramble(progress::ScrambleKind kind);
    void DrawLines();
    void FrAnimate();
    void HelpOn(int16_t pos, int16_t src);
    void GetCRfromPos(int16_t position);
    void GetPosFromCR(int16_t c, int16_t r);
    void Find_XY(int16_t position);
    void FindPos(float x, float y);

    // The board takes the size a picture was fitted to, w x h, or in a drag layout whose tray
    // row would leave the window the largest smaller one of its proportions; before the layout
    // trims it to whole cells. Size and type changes come back to it.
    void SetBoardFit(float w, float h);
    // After a change of grid size or game type: the board the picture needs now, the layout,
    // and the picture at the board's size.
    void RelayBoard();
    // tlrz_s takes the board's size and place, the picture drawn again to fill it.
    void FitPictureToBoard();

    std::unique_ptr<tlmin> minForm; // loaded only while minimised

    // A picture a caller of LoadPic("Load") has decoded already, for `readyPath`, so that
    // LoadPic does not decode it again; LoadPic takes it whether or not it uses it.
    tk::Picture readyPicture;
    std::string readyPath;
    // Checks the picture at `path` and decodes it at the size LoadPic("Load") will give the
    // board, into readyPicture; false when it cannot be shown, after telling the player, with
    // nothing else changed.
    bool readyForLoad(const std::string& path);

    // Draws tray slot i from its Tray record (the piece, or the blank) and frames it.
    void drawTraySlot(int i);
    // The outline in the grid colour that marks a tray slot.
    void frameSlot(int i);
    // Hides the four bars of the frame animation.
    void hideFrameBars();
    // The grid and type buttons show what a click on them switches to, from the grid colour
    // and game type in play.
    void showGridButton();
    void showTypeButton();

    // Drawing what the rules changed (window/paint.cpp). paintChange shows a move, and on a
    // solve the frame and the whole picture; paintPickUp lifts the piece at a place into tldrag
    // at the pointer (x, y in the pressed control's pixels); paintCells draws every board cell
    // from its record.
    void paintChange(const rules::Change& c);
    // The puzzle came out solved: play ends, and its moves cannot be taken back.
    void endPuzzle();
    void paintPickUp(rules::Place from, float x, float y);
    void paintCells();

    // Keyboard play, undo and redo, and the solve step (commands/keys.cpp): each acts as the
    // player's own move would, and only when the game is idle.
    void keyArrow(int keyCode);
    // The key that presses a command button, as the player types it ("Ctrl+O"); "" for none.
    std::string keyOf(const tk::CommandButton& b);
    void undoMove();
    void redoMove();
    void solveStep();
    // Ctrl+Shift+N: a scramble as the Scramble button's, by a full shuffle in the sliding game.
    void fullShuffleKey();
    // Ctrl+I and a click on the record: the statistics of every solve (commands/statfrm.cpp).
    void showStatistics();
    // Fills tldrag as a pick-up at `from` would, for a drop that is replayed without one.
    void carryFrom(rules::Place from);

    // Every way a move is made hands it to the play model (core/playmodel.h), which keeps it,
    // counts it and tells its listeners; the window, told first, draws it here, and ends the
    // puzzle if it solved.
    void moved(const rules::Change& c, MoveBy by) override;
    // The moves, time and records shown beside the board (window/progress.h).
    std::unique_ptr<PuzzleProgress> progress;
    bool idle() const;
    // H's one deadline timer while its step waits (commands/keys.cpp).
    tk::Timer stepDeadline;
    // The drag puzzle's keyboard cursor, an outline made in the box it stands on
    // (commands/dragkeys.cpp).
    std::unique_ptr<tk::Shape> kbcursor;
    // What a screen reader is told of the window (window/reader.h), and the keyboard's cursor
    // told of a new puzzle (commands/dragkeys.h): play model listeners for the window's life.
    std::unique_ptr<ScreenReader> reader;
    std::shared_ptr<void> cursorHook;

    // The game's own zoom (window/zoom.cpp): startZoom draws the game at the remembered zoom,
    // or the screen's own ratio, as the window is first laid out; zoomKey steps in (+1), out
    // (-1) or back to the screen's ratio (0) and remembers it.
    void startZoom();
    void zoomKey(int direction);
    // Whether the window is centred within the screen's available area: only when it was drawn
    // smaller than asked, to fit.
    static bool centredInAvailableArea();

private:
    // What listens to the solver service for the window's lifetime: the solver's place among the
    // play model's listeners, and the solve step waiting for its search.
    std::shared_ptr<void> solverHook_, stepHook_, historyHook_;
    // Made in commands/keys.cpp: plays a waiting solve step when the service hands it out.
    static std::shared_ptr<void> listenForSteps();
    // The command bar, the board and (drag type) the grid size's tray slots, shown or hidden
    // together while the help panel or the full image stands in their place.
    void setPlayViewShown(bool shown);
    void boardPickUp(int16_t cell, float x, float y);
    // The layout's inputs for a board of w x h in the window as it is now.
    layout::Input layoutInput(float w, float h) const;
    // The pick-up's drawing: the piece at `from` into tldrag, its place left empty.
    void liftPiece(rules::Place from);
    // The untrimmed board for a picture fitted to w x h under the present grid and type.
    std::pair<float, float> trayBoard(float w, float h);
    float pictureW_ = 520, pictureH_ = 390; // the picture's fit
    float fitW_ = 520, fitH_ = 390;         // the board as last fitted to it
    bool recordPressed_ = false;            // a press on the record, to be a click
    // A press of the form's own: on the record it may become the click that opens the
    // statistics (core/dragplay.cpp).
    void recordPress(int button, float x, float y);
};

// The one main window, once created.
tlmain& theMain();
bool mainExists();
