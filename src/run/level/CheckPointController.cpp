/*
 * Holds the pick sound's source; both methods do nothing while pickAudioSource is null.
 */
#include "run/level/CheckPointController.h"

#include "platform/audio/audio.h"
#include "run/run_clips.h"

void CheckPointController::PlayPickSound() {
  if (pickAudioSource) pickAudioSource->play();
}

void CheckPointController::SetPickClip(const std::string& name) {
  if (pickAudioSource) pickAudioSource->clip = run_clips::find(world(), name);
}
