// gameflow.h -- the game's flow: what stands between the user and the board now (his own turn, a move's
// turn under way, the computer's search, the answer to a refused move standing), whether steps are being
// shown and whether a close waits for the computer's move; and the generation that tells one flow from
// the next. The game owns the one flow (TGame::Flow), which the main window holds with the game.
//
// Every deferred continuation takes the flow's token when it is made and asks Current before it acts: the
// end of a painter's steps and a step that waits among them (a setup control pressed while a name
// stands), a press or a menu key the board held while steps were shown, the search's answer, the end of a
// refused move's answer. A continuation made for a flow that has ended since does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace game {

// TFlowStage: where the user's turn stands.
enum class TFlowStage : uint8_t {
    Open,       // nothing under way: no game, a setup being made, or the user's move
    Turn,       // a move's turn: the user's move and the computer's answer shown, the game's end, until the
                // user has the turn again (the search itself is Searching)
    Searching,  // the computer searches its move
    Standing,   // the answer to a move against the repetition rules stands (three seconds)
};

// TFlowInput: what the board's mouse and the menu keys do now.
enum class TFlowInput : uint8_t {
    Acts,     // at once
    Held,     // kept, and handed back in the order it came once the steps under way have been shown
    Dropped,  // lost
};

class TGameFlow {
public:
    using TToken = uint64_t;

    // Token names the flow in play; Current tells whether the flow a continuation was made for (its
    // token) is still the one in play. This is the one rule a late press or step answers to.
    TToken Token() const { return Generation; }
    bool Current(TToken token) const { return token == Generation; }
    // Guarded wraps a continuation made now: it acts only while the flow in play is still this one. The
    // flow must outlive the call (the painter's steps and the board's held input go before the game).
    std::function<void()> Guarded(std::function<void()> then) const {
        return [this, token = Generation, then = std::move(then)] {
            if (Current(token) && then) then();
        };
    }
    // NewFlow ends the flow in play: whatever was made for it is dropped. A setup begun or ended, a new
    // game set up, the game reset, the computer's search begun.
    void NewFlow() { ++Generation; }

    // Input: the board's mouse and the menu keys are dropped while the computer searches or a refused
    // move's answer stands, held while steps are shown, and act otherwise.
    TFlowInput Input() const {
        if (Stage == TFlowStage::Searching || Stage == TFlowStage::Standing) return TFlowInput::Dropped;
        return Shown ? TFlowInput::Held : TFlowInput::Acts;
    }
    TFlowStage CurrentStage() const { return Stage; }
    // Busy: a move's turn is under way, the search included; a close asked for meanwhile waits for its end.
    bool Busy() const { return Stage == TFlowStage::Turn || Stage == TFlowStage::Searching; }
    bool Searching() const { return Stage == TFlowStage::Searching; }
    // StepsShown: the painter is showing steps (a move, a redo, the pieces placed, a setup's name, a result).
    bool StepsShown() const { return Shown; }
    // ClosePending: a close (or a quit from outside) waits for the computer's move; the status line says so.
    bool ClosePending() const { return CloseAsked; }

    // The turn's course. BeginTurn: the user's move is made. BeginSearch: the computer searches, a new
    // flow (what the user did while his move was shown is dropped). EndSearch: the answer is in and
    // shown. EndTurn: the user has the turn again, or the game is over; a pending close has come.
    void BeginTurn() { Stage = TFlowStage::Turn; }
    void BeginSearch() {
        Stage = TFlowStage::Searching;
        NewFlow();
    }
    void EndSearch() { Stage = TFlowStage::Turn; }
    void EndTurn() {
        Stage = TFlowStage::Open;
        CloseAsked = false;
    }
    // BeginStanding and EndStanding frame the three seconds of a refused move's answer.
    void BeginStanding() { Stage = TFlowStage::Standing; }
    void EndStanding() {
        if (Stage == TFlowStage::Standing) Stage = TFlowStage::Open;
    }
    // ShowSteps is the painter's: steps are being shown, or no longer.
    void ShowSteps(bool shown) { Shown = shown; }
    // AskClose: a close waits for the computer's move.
    void AskClose() { CloseAsked = true; }

private:
    TToken Generation = 0;
    TFlowStage Stage = TFlowStage::Open;
    bool Shown = false;
    bool CloseAsked = false;
};

}  // namespace game
