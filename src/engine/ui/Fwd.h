/*
 * Forward declarations of the UI types, enough for headers that only name them through pointers or
 * references and need no full definitions.
 */
#pragma once

namespace engine {
class RectTransform;
class Canvas;
class CanvasGroup;
class Graphic;
class Image;
class Text;
class Font;
class FontLibrary;
class Selectable;
class Button;
class Slider;
class InputField;
class ScrollRect;
class VerticalLayoutGroup;
class LayoutElement;
class PointerEventReceiver;
class PointerHandler;
class UiSystem;
class DrawListBuilder;
struct PointerEventData;
struct UiRect;
struct UiItem;
}  // namespace engine
