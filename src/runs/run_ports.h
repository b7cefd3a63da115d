#pragma once
// What the game runs need from the windows around them. The real loading
// screen, message boxes and art show implement these; tests use fakes.
#include <string>

#include "base/color.h"

namespace nocturne {

// The full-screen loading screen.
class ILoadingScreen {
 public:
  virtual ~ILoadingScreen() = default;
  virtual void BringToFront() = 0;
  // Draws one banner line across the screen and returns its top Y; y = -1 centres it.
  virtual int DrawBanner(const std::string& text, TColor top, TColor bottom, bool clear, int y) = 0;
  // Height of "X" in the font the last banner was drawn with.
  virtual int LastTextHeight() = 0;
  virtual void Close() = 0;
};

// A modal message with one "&Ok" button.
class IUserMessages {
 public:
  virtual ~IUserMessages() = default;
  virtual void ShowMessage(const std::string& text) = 0;
};

// The art slideshow as the launch sees it ('Art + Attract').
class IArtShow {
 public:
  virtual ~IArtShow() = default;
  virtual void ShowGameArt(const std::string& game) = 0;
  virtual bool CanContinue() = 0;
};

}  // namespace nocturne
