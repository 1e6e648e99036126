#pragma once
// When a scene's screen-space controls (its UI elements: a level's stick and buttons) show and take
// touches: Auto hides them until a finger first touches the screen and shows them from then on for the
// rest of the run; Always and Never say it all. The stored setting keeps these numbers.
enum class TouchControls { Auto = 0, Always = 1, Never = 2 };
