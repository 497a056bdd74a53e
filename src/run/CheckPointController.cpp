/*
 * Plays the sound of pickAudioSource, or nothing when none is set.
 */
#include "run/CheckPointController.h"

#include "platform/audio/audio.h"

void CheckPointController::PlayPickSound() {
  if (pickAudioSource) pickAudioSource->play();
}
