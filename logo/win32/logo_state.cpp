/*
 * Defines the shared animation state; the canvas size stays 0 until WM_SIZE sets it.
 */
#include "logo/win32/logo_state.h"

AnimationState animationState;
int32_t canvasWidth = 0;
int32_t canvasHeight = 0;
