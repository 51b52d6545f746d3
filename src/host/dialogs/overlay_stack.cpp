#include "overlay_stack.h"

#include <algorithm>

namespace mevok {

void TOverlay::Close() {
  if (stack_) stack_->Hide(this);
}

std::string TOverlay::ClipboardText() const {
  return stack_ && stack_->window ? stack_->window->ClipboardText() : std::string();
}

TOverlay::~TOverlay() {
  if (stack_) stack_->Hide(this);
}

TOverlayStack::~TOverlayStack() {
  for (TOverlay* o : shown_) o->stack_ = nullptr, o->focused_ = false;
}

void TOverlayStack::Show(TOverlay* overlay) {
  if (overlay->stack_ && overlay->stack_ != this) overlay->stack_->Hide(overlay);
  shown_.erase(std::remove(shown_.begin(), shown_.end(), overlay), shown_.end());
  shown_.push_back(overlay);
  overlay->stack_ = this;
  overlay->areaWidth_ = areaWidth_;
  overlay->areaHeight_ = areaHeight_;
  // A modal overlay leaves the focus where it was, to return it when it closes.
  if (overlay->TakesFocus() && !overlay->Modal()) SetFocus(overlay);
  UpdateTextInput();
}

void TOverlayStack::Hide(TOverlay* overlay) {
  auto it = std::find(shown_.begin(), shown_.end(), overlay);
  if (it == shown_.end()) return;
  shown_.erase(it);
  if (capture_ == overlay) capture_ = nullptr;
  if (focusBeforeLeaving_ == overlay) focusBeforeLeaving_ = nullptr;
  if (focus_ == overlay) {
    focus_ = nullptr;
    overlay->focused_ = false;
    // The focus goes to the next window down that takes it, as on a desktop.
    for (auto o = shown_.rbegin(); o != shown_.rend(); ++o)
      if ((*o)->TakesFocus() && !(*o)->Modal()) {
        SetFocus(*o);
        break;
      }
  }
  overlay->stack_ = nullptr;
  UpdateTextInput();
}

bool TOverlayStack::IsShown(const TOverlay* overlay) const {
  return std::find(shown_.begin(), shown_.end(), overlay) != shown_.end();
}

bool TOverlayStack::HasModal() const { return TopModal() != nullptr; }

TOverlay* TOverlayStack::TopModal() const {
  for (auto o = shown_.rbegin(); o != shown_.rend(); ++o)
    if ((*o)->Modal()) return *o;
  return nullptr;
}

void TOverlayStack::FocusGame() { SetFocus(nullptr); }

void TOverlayStack::SetFocus(TOverlay* overlay) {
  if (focus_ == overlay) return;
  TOverlay* old = focus_;
  focus_ = overlay;
  if (overlay) overlay->focused_ = true;
  if (old) {
    old->focused_ = false;
    old->FocusLost();  // may close it, which calls Hide
  }
  UpdateTextInput();
}

void TOverlayStack::UpdateTextInput() {
  TOverlay* target = TopModal();
  if (!target) target = focus_;
  bool want = target && target->WantsText();
  TOverlayRect rect = want ? target->TextRect() : TOverlayRect{};
  if (window) window->TextInputArea(want ? &rect : nullptr);
}

TOverlay* TOverlayStack::TopAt(int x, int y) const {
  for (auto o = shown_.rbegin(); o != shown_.rend(); ++o)
    if ((*o)->Modal() || (*o)->Bounds().Contains(x, y)) return *o;
  return nullptr;
}

void TOverlayStack::Draw(cairo_t* cr, int width, int height) {
  areaWidth_ = width;
  areaHeight_ = height;
  for (TOverlay* o : shown_) {
    o->areaWidth_ = width;
    o->areaHeight_ = height;
    cairo_save(cr);
    o->Draw(cr);
    cairo_restore(cr);
  }
}

namespace {

bool IsKeyboard(TEventKind kind) {
  return kind == TEventKind::KeyDown || kind == TEventKind::KeyUp || kind == TEventKind::Text ||
         kind == TEventKind::Composition;
}

}  // namespace

bool TOverlayStack::HandleEvent(const TInputEvent& event) {
  // Another program took the focus: a dialog loses it too (the text editor
  // closes), and gets it back when the player's window does.
  if (event.kind == TEventKind::FocusLost) {
    if (focus_) {
      focusBeforeLeaving_ = focus_;
      FocusGame();
    }
    return false;
  }
  if (event.kind == TEventKind::FocusGained) {
    if (focusBeforeLeaving_ && IsShown(focusBeforeLeaving_) && !focus_) SetFocus(focusBeforeLeaving_);
    focusBeforeLeaving_ = nullptr;
    return false;
  }
  if (shown_.empty()) return false;
  TInputEvent e = event;
  switch (e.kind) {
    case TEventKind::MouseMove:
    case TEventKind::MouseDown:
    case TEventKind::MouseUp:
      if (window) window->WindowToGame(&e.x, &e.y);
      pointerX_ = e.x;
      pointerY_ = e.y;
      break;
    default: break;
  }
  TOverlay* modal = TopModal();

  if (IsKeyboard(e.kind)) {
    TOverlay* target = modal ? modal : focus_;
    if (!target) return false;
    bool consumed = target->HandleEvent(e);
    // Under a modal overlay the game sees no key presses, but it does see the
    // releases, so no key stays held in its eyes.
    if (modal) return e.kind != TEventKind::KeyUp;
    return consumed;
  }

  switch (e.kind) {
    case TEventKind::MouseDown: {
      TOverlay* hit = TopAt(e.x, e.y);
      if (!hit) {
        FocusGame();  // the click goes to the game, which takes the focus
        return false;
      }
      if (!hit->Modal() && hit->TakesFocus()) SetFocus(hit);
      if (!IsShown(hit)) return true;
      capture_ = hit;
      hit->HandleEvent(e);
      return true;
    }
    case TEventKind::MouseUp: {
      // A release belongs to whoever had the press: the game keeps no button
      // held because it was let go over a dialog.
      TOverlay* target = capture_ ? capture_ : modal;
      capture_ = nullptr;
      if (!target) return false;
      target->HandleEvent(e);
      return true;
    }
    case TEventKind::MouseMove: {
      TOverlay* target = capture_ ? capture_ : TopAt(e.x, e.y);
      if (!target) return false;
      target->HandleEvent(e);
      return true;
    }
    case TEventKind::Wheel: {
      TOverlay* target = TopAt(pointerX_, pointerY_);
      if (!target) return false;
      return target->HandleEvent(e) || target->Modal();
    }
    default: return false;
  }
}

}  // namespace mevok
