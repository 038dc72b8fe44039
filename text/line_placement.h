// The placement of plain items on a line of an OutputStream: the line-fit
// rule, runs of blanks, tab_to_column and whole plain statements. The number
// texts themselves come from number_text.h.
#ifndef AMORTIZE_TEXT_LINE_PLACEMENT_H_
#define AMORTIZE_TEXT_LINE_PLACEMENT_H_

#include <initializer_list>

#include "text/item.h"
#include "text/output_stream.h"

namespace amortize {

/// Writes one item of a plain statement: a text unchanged, a number as its
/// plain number text. Line fit: when the column is not 0 and the item is
/// longer than the positions left, the line is ended first. An empty text
/// writes nothing.
void write_plain_item(OutputStream& out, const Item& item);

/// Writes `count` blanks (none for 0 or less), in as few writes as a run of
/// a line's width of blanks allows. No line-fit rule: the device wraps.
void write_blanks(OutputStream& out, int count);

/// Moves to the n-th position of the line, counting from 1 (n below 1 is 1):
/// ends the line first when the column is already past it, then writes blanks.
void tab_to_column(OutputStream& out, int n);

/// Ends the line: column() becomes 0.
void end_line(OutputStream& out);

/// A whole plain statement: each item by write_plain_item, then a line end
/// when `line_end` is true.
void write_plain_statement(OutputStream& out, std::initializer_list<Item> items,
                           bool line_end = true);

}  // namespace amortize

#endif  // AMORTIZE_TEXT_LINE_PLACEMENT_H_
