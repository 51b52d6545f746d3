// The cairo functions the player calls (every picture is a cairo surface),
// opened at the first call.
#include <cairo-ft.h>
#include <cairo.h>

#include "lazy_libs/lazy_library.h"
#include "lazy_libs/lazy_libraries.h"

using mevok::Cairo;

extern "C" {
// Each row defines a function under cairo's own name that passes its arguments to the real one.
// The first call of cairo_create, say, has Cairo().Find open the library if needed and look up
// "cairo_create"; the address stays in a static, so later calls skip the lookup. Cairo is a
// required library: a failed lookup ends the process, so no row calls a null address. The compiler
// checks a row's parameter types against cairo's headers, but not the order of the last list: (a,
// c, b) in cairo_move_to would compile and swap x and y.
MEVOK_FORWARD(Cairo, void, cairo_clip, (cairo_t* a), (a))
MEVOK_FORWARD(Cairo, void, cairo_close_path, (cairo_t* a), (a))
MEVOK_FORWARD(Cairo, cairo_t*, cairo_create, (cairo_surface_t* a), (a))
MEVOK_FORWARD(Cairo, void, cairo_destroy, (cairo_t* a), (a))
MEVOK_FORWARD(Cairo, void, cairo_fill, (cairo_t* a), (a))
MEVOK_FORWARD(Cairo, void, cairo_font_extents, (cairo_t* a, cairo_font_extents_t* b), (a, b))
MEVOK_FORWARD(Cairo, cairo_font_face_t*, cairo_ft_font_face_create_for_ft_face, (FT_Face a, int b), (a, b))
MEVOK_FORWARD(Cairo, cairo_font_options_t*, cairo_font_options_create, (), ())
MEVOK_FORWARD(Cairo, void, cairo_font_options_set_hint_style, (cairo_font_options_t* a, cairo_hint_style_t b), (a, b))
MEVOK_FORWARD(Cairo, void, cairo_set_font_options, (cairo_t* a, const cairo_font_options_t* b), (a, b))
MEVOK_FORWARD(Cairo, cairo_font_face_t*, cairo_ft_font_face_create_for_pattern, (FcPattern* a), (a))
MEVOK_FORWARD(Cairo, void, cairo_ft_font_face_set_synthesize, (cairo_font_face_t* a, unsigned int b), (a, b))
MEVOK_FORWARD(Cairo, cairo_pattern_t*, cairo_get_source, (cairo_t* a), (a))
MEVOK_FORWARD(Cairo, cairo_surface_t*, cairo_image_surface_create, (cairo_format_t a, int b, int c), (a, b, c))
MEVOK_FORWARD(Cairo, cairo_surface_t*, cairo_image_surface_create_for_data, (unsigned char* a, cairo_format_t b, int c, int d, int e), (a, b, c, d, e))
MEVOK_FORWARD(Cairo, unsigned char*, cairo_image_surface_get_data, (cairo_surface_t* a), (a))
MEVOK_FORWARD(Cairo, int, cairo_image_surface_get_stride, (cairo_surface_t* a), (a))
MEVOK_FORWARD(Cairo, void, cairo_line_to, (cairo_t* a, double b, double c), (a, b, c))
MEVOK_FORWARD(Cairo, void, cairo_move_to, (cairo_t* a, double b, double c), (a, b, c))
MEVOK_FORWARD(Cairo, void, cairo_paint, (cairo_t* a), (a))
MEVOK_FORWARD(Cairo, void, cairo_paint_with_alpha, (cairo_t* a, double b), (a, b))
MEVOK_FORWARD(Cairo, void, cairo_pattern_set_extend, (cairo_pattern_t* a, cairo_extend_t b), (a, b))
MEVOK_FORWARD(Cairo, void, cairo_pattern_set_filter, (cairo_pattern_t* a, cairo_filter_t b), (a, b))
MEVOK_FORWARD(Cairo, void, cairo_rectangle, (cairo_t* a, double b, double c, double d, double e), (a, b, c, d, e))
MEVOK_FORWARD(Cairo, void, cairo_restore, (cairo_t* a), (a))
MEVOK_FORWARD(Cairo, void, cairo_rotate, (cairo_t* a, double b), (a, b))
MEVOK_FORWARD(Cairo, void, cairo_save, (cairo_t* a), (a))
MEVOK_FORWARD(Cairo, void, cairo_scale, (cairo_t* a, double b, double c), (a, b, c))
MEVOK_FORWARD(Cairo, void, cairo_select_font_face, (cairo_t* a, const char* b, cairo_font_slant_t c, cairo_font_weight_t d), (a, b, c, d))
MEVOK_FORWARD(Cairo, void, cairo_set_antialias, (cairo_t* a, cairo_antialias_t b), (a, b))
MEVOK_FORWARD(Cairo, void, cairo_set_dash, (cairo_t* a, const double* b, int c, double d), (a, b, c, d))
MEVOK_FORWARD(Cairo, void, cairo_set_font_face, (cairo_t* a, cairo_font_face_t* b), (a, b))
MEVOK_FORWARD(Cairo, void, cairo_set_font_size, (cairo_t* a, double b), (a, b))
MEVOK_FORWARD(Cairo, void, cairo_set_line_width, (cairo_t* a, double b), (a, b))
MEVOK_FORWARD(Cairo, void, cairo_set_source_rgb, (cairo_t* a, double b, double c, double d), (a, b, c, d))
MEVOK_FORWARD(Cairo, void, cairo_set_source_rgba, (cairo_t* a, double b, double c, double d, double e), (a, b, c, d, e))
MEVOK_FORWARD(Cairo, void, cairo_set_source_surface, (cairo_t* a, cairo_surface_t* b, double c, double d), (a, b, c, d))
MEVOK_FORWARD(Cairo, void, cairo_show_text, (cairo_t* a, const char* b), (a, b))
MEVOK_FORWARD(Cairo, const char*, cairo_status_to_string, (cairo_status_t a), (a))
MEVOK_FORWARD(Cairo, void, cairo_stroke, (cairo_t* a), (a))
MEVOK_FORWARD(Cairo, void, cairo_surface_destroy, (cairo_surface_t* a), (a))
MEVOK_FORWARD(Cairo, void, cairo_surface_flush, (cairo_surface_t* a), (a))
MEVOK_FORWARD(Cairo, void, cairo_surface_mark_dirty, (cairo_surface_t* a), (a))
MEVOK_FORWARD(Cairo, cairo_status_t, cairo_surface_status, (cairo_surface_t* a), (a))
MEVOK_FORWARD(Cairo, cairo_status_t, cairo_surface_write_to_png, (cairo_surface_t* a, const char* b), (a, b))
MEVOK_FORWARD(Cairo, void, cairo_text_extents, (cairo_t* a, const char* b, cairo_text_extents_t* c), (a, b, c))
MEVOK_FORWARD(Cairo, cairo_font_face_t*, cairo_toy_font_face_create, (const char* a, cairo_font_slant_t b, cairo_font_weight_t c), (a, b, c))
MEVOK_FORWARD(Cairo, void, cairo_translate, (cairo_t* a, double b, double c), (a, b, c))
}
