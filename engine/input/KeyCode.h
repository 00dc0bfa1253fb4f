#pragma once
// The keys the game and its development camera read.
#include <optional>
#include <string_view>

namespace engine {

#define KIPU_KEY_CODES(X)                                                                           \
    X(Space) X(Escape) X(Return) X(Backspace) X(Tab)                                                \
    X(UpArrow) X(DownArrow) X(LeftArrow) X(RightArrow)                                              \
    X(Keypad0) X(Keypad1) X(Keypad2) X(Keypad3) X(Keypad4) X(Keypad5) X(Keypad6) X(Keypad7)         \
    X(Keypad8) X(Keypad9) X(KeypadEnter) X(KeypadPlus) X(KeypadMinus)                               \
    X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8) X(Alpha9) \
    X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M)                                 \
    X(N) X(O) X(P) X(Q) X(R) X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                                 \
    X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)                       \
    X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt)                \
    X(PageUp) X(PageDown) X(Home) X(End)

enum class KeyCode : int {
    None = 0,
#define KIPU_KEY_ENUM(name) name,
    KIPU_KEY_CODES(KIPU_KEY_ENUM)
#undef KIPU_KEY_ENUM
        Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// "Space", "Keypad1", "W"; "None" for None and anything out of range.
std::string_view keyName(KeyCode key);
// The key of a name as keyName writes it; nothing for an unknown name.
std::optional<KeyCode> keyFromName(std::string_view name);

}  // namespace engine
