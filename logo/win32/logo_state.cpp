#include "logo/win32/logo_state.h"

AnimationState animationState;
int32_t surfaceWidth = 0;
int32_t surfaceHeight = 0;
