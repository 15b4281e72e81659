// Errors raised by the platform inside handlers. The application's default
// report shows them; the game's own code raises none.
#pragma once

#include <stdexcept>
#include <string>

namespace game {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A picture list lookup of a name that the list lacks.
class EPictureCollectionError : public Error {
 public:
  using Error::Error;
};

}  // namespace game
