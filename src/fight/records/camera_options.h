#pragma once
// CameraOptions: where the menu camera starts (hero selections place it
// there) and how the battle camera frames the two fighters. Part of the
// global configuration record. World units: 1 unit = 1 reference pixel at
// zoom 1, y up from the floor.

namespace fight {

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct CameraOptions {
  // Menu camera.
  Vector3 initialDistance{0.0f, 360.0f, -10.0f};
  Vector3 initialRotation{0.0f, 0.0f, 0.0f};
  float initialFieldOfView = 60.0f;

  // Battle camera: zoom 1 shows 1280 x 720 world units.
  float maxZoom = 1.35f;  // fighters close together
  float minZoom = 0.85f;  // fighters far apart (never below: the stage stays filled)
  // World units kept clear on each side beyond the fighters.
  float framingMargin = 220.0f;
  // Height of the view's lower edge above the floor, in world units.
  float floorMargin = 90.0f;
  // Fraction of the remaining way the camera moves per fixed step.
  float followSpeed = 0.15f;
};

}  // namespace fight
