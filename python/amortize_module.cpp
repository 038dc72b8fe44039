// _amortize: the compiled part of the Python module. It turns the Python
// values of a loan book into the cells the loan book reads, figures the
// loans through the loan book's own library (batch/loan_book.h) on its
// ordered runner, and turns the rows that library writes into columns for
// pandas: every text field a str (None where the field is empty), every
// number field and cent amount an int64 with a mask of the empty ones.
//
// The GIL is held while Python values are read and the columns' objects are
// made, and released for the whole of the figuring and the reading of its
// rows, which touch no Python object.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <Python.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "batch/book_reader.h"
#include "batch/loan_book.h"
#include "batch/ordered_runner.h"

namespace py = pybind11;

namespace amortize {
namespace {

// The reason of a loan whose amount the int64 of a cent column cannot hold.
constexpr std::string_view kCentsBeyondRange = "amount beyond the integer range of a cents column";

// How a column of the loan book's rows becomes a column of the frame.
enum class FieldForm {
  kText,     ///< a str, None when empty
  kInteger,  ///< number, month, year: an int64, masked when empty
  kCents,    ///< an amount in dollars and cents: its cents, an int64, masked when empty
};

// The columns of the rows the loan book writes, from its own header row.
struct BookColumns {
  std::vector<std::string> names;
  std::vector<FieldForm> forms;
  // Each column's place among the text columns or among the others, and
  // how many of each a row has.
  std::vector<std::size_t> slots;
  std::size_t texts = 0;
  std::size_t numbers = 0;
  int kind = -1;      // the "kind" column
  int loan_id = -1;   // the texts an error row keeps
  int borrower = -1;
  int loan_type = -1;
  int reason = -1;
};

// The next field of rows as the loan book writes them (append_csv_row:
// fields separated by commas, each row ended by CR LF, a field that holds a
// comma, a quote, a CR or an LF in double quotes with each quote inside
// doubled), unquoted: a view into `rows`, or for a quoted field into
// `unquoted`. `at` moves past the field and its comma or line end; true when
// the field ended its row.
bool next_field(std::string_view rows, std::size_t& at, std::string& unquoted, std::string_view& field) {
  if (at < rows.size() && rows[at] == '"') {
    unquoted.clear();
    for (++at;;) {
      const std::size_t quote = rows.find('"', at);
      if (quote == std::string_view::npos) throw std::logic_error("an open quote in the loan book's rows");
      unquoted.append(rows, at, quote - at);
      at = quote + 1;
      if (at == rows.size() || rows[at] != '"') break;
      unquoted += '"';
      ++at;
    }
    field = unquoted;
  } else {
    std::size_t end = at;
    while (end < rows.size() && rows[end] != ',' && rows[end] != '\r') ++end;
    field = rows.substr(at, end - at);
    at = end;
  }
  if (at < rows.size() && rows[at] == ',') {
    ++at;
    return false;
  }
  if (rows.substr(at, 2) == "\r\n") {
    at += 2;
    return true;
  }
  throw std::logic_error("a field of the loan book's rows ended by neither a comma nor a line end");
}

FieldForm form_of(std::string_view name) {
  for (std::string_view integer : {"number", "month", "year"})
    if (name == integer) return FieldForm::kInteger;
  for (std::string_view amount : {"payment", "interest", "principal", "principal_paid", "balance"})
    if (name == amount) return FieldForm::kCents;
  return FieldForm::kText;
}

const BookColumns& book_columns() {
  static const BookColumns columns = [] {
    BookColumns c;
    const std::string header = book_header();
    std::size_t at = 0;
    std::string unquoted;
    std::string_view name;
    for (bool last = false; !last; c.names.emplace_back(name)) last = next_field(header, at, unquoted, name);
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      const std::string& name = c.names[i];
      c.forms.push_back(form_of(name));
      c.slots.push_back(c.forms.back() == FieldForm::kText ? c.texts++ : c.numbers++);
      const int at = static_cast<int>(i);
      if (name == "kind") c.kind = at;
      if (name == "loan_id") c.loan_id = at;
      if (name == "borrower") c.borrower = at;
      if (name == "loan_type") c.loan_type = at;
      if (name == "reason") c.reason = at;
    }
    return c;
  }();
  return columns;
}

// The frame's name of a book column: an amount's is NAME_cents.
std::string frame_name(std::size_t column) {
  const BookColumns& columns = book_columns();
  std::string name = columns.names[column];
  if (columns.forms[column] == FieldForm::kCents) name += "_cents";
  return name;
}

// ---------------------------------------------------------------------------
// Python values into cells.

// What a value of a loan's column reads as, as the loan book reads a cell:
// a str as it is, an int as its decimal text, a float through its shortest
// repr, None, NaN and pandas.NA as an empty cell. The scalars of numpy
// (what the columns of a frame hold) count as the int or float they are.
// Raises TypeError naming the column for any other type, a bool included:
// it is no number of a loan.
class CellReader {
 public:
  CellReader()
      : missing_(py::module_::import("pandas").attr("NA")),
        numpy_integer_(py::module_::import("numpy").attr("integer")),
        numpy_floating_(py::module_::import("numpy").attr("floating")) {}

  void read(PyObject* value, const std::string& column, std::string& cell) const {
    cell.clear();
    if (value == Py_None || value == missing_.ptr()) return;
    if (PyUnicode_Check(value)) {
      Py_ssize_t size = 0;
      const char* text = PyUnicode_AsUTF8AndSize(value, &size);
      if (text == nullptr) {
        PyErr_Clear();
        throw py::value_error(column + ": the text cannot be written in UTF-8 (it holds a lone surrogate)");
      }
      cell.assign(text, static_cast<std::size_t>(size));
      return;
    }
    if (PyBool_Check(value)) refuse(value, column);
    if (PyLong_Check(value) || is_instance(value, numpy_integer_)) {
      cell = py::str(py::handle(value)).cast<std::string>();
      return;
    }
    const bool numpy_float = !PyFloat_Check(value) && is_instance(value, numpy_floating_);
    if (PyFloat_Check(value) || numpy_float) {
      // A numpy single's repr is its own shortest text, as a float's is.
      const py::handle number(value);
      if (std::isnan(number.cast<double>())) return;
      cell = py::repr(number).cast<std::string>();
      return;
    }
    refuse(value, column);
  }

 private:
  static bool is_instance(PyObject* value, const py::object& type) {
    const int is = PyObject_IsInstance(value, type.ptr());
    if (is < 0) throw py::error_already_set();
    return is == 1;
  }

  [[noreturn]] static void refuse(PyObject* value, const std::string& column) {
    throw py::type_error(column + ": a value of type " + Py_TYPE(value)->tp_name +
                         " (a loan's value is a str, an int, a float, None, NaN or pandas.NA)");
  }

  py::object missing_;
  py::object numpy_integer_;
  py::object numpy_floating_;
};

// The cells of the loans of one call, loan after loan, `width` a loan.
struct BookCells {
  std::size_t width = 0;
  std::size_t loans = 0;
  std::vector<std::string> cells;

  std::span<const std::string> loan(std::size_t i) const {
    return std::span<const std::string>(cells).subspan(i * width, width);
  }
};

// columns[j] holds the value of column names[j] of every loan.
BookCells read_cells(const std::vector<std::string>& names, const py::list& columns) {
  if (names.size() != columns.size()) throw py::value_error("one list of values per column name");
  BookCells book;
  book.width = names.size();
  std::vector<py::list> lists;
  for (std::size_t j = 0; j < names.size(); ++j) {
    lists.push_back(py::reinterpret_borrow<py::list>(columns[j]));
    const std::size_t size = lists.back().size();
    if (j == 0) book.loans = size;
    if (size != book.loans) throw py::value_error(names[j] + ": not one value per loan");
  }
  book.cells.resize(book.width * book.loans);
  const CellReader reader;
  for (std::size_t j = 0; j < book.width; ++j) {
    PyObject* list = lists[j].ptr();
    for (std::size_t i = 0; i < book.loans; ++i)
      reader.read(PyList_GET_ITEM(list, static_cast<Py_ssize_t>(i)), names[j],
                  book.cells[i * book.width + j]);
  }
  return book;
}

// ---------------------------------------------------------------------------
// The loan book's rows into columns.

// A number field: whole and within an int64, or the reason it is not.
std::optional<std::int64_t> integer_of(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size()) return value;
  return std::nullopt;
}

// An amount as the export writes it ("-" when negative, the integer digits,
// ".", two decimals) in cents: the text times 100, exactly. Empty beyond an
// int64.
std::optional<std::int64_t> cents_of(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos || point == 0 || text.size() - point != 3) return std::nullopt;
  // Built on the negative side, which reaches one further.
  constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
  std::int64_t cents = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == point) continue;
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    if (cents < (kLeast + digit) / 10) return std::nullopt;
    cents = cents * 10 - digit;
  }
  if (negative) return cents;
  if (cents == kLeast) return std::nullopt;
  return -cents;
}

// The texts of one text column of one loan: each distinct text once, and
// each row's place among them. The strings are kept from loan to loan
// (`count` of them in use), so a long text is not allocated again.
struct LoanTexts {
  std::vector<std::string> values;
  std::size_t count = 0;
  std::vector<std::uint32_t> rows;

  void clear() {
    count = 0;
    rows.clear();
  }
  void add(std::string_view text) {
    // Most rows repeat the row before them; a loan has few texts.
    std::uint32_t id = rows.empty() ? 0 : rows.back();
    if (rows.empty() || values[id] != text) {
      id = 0;
      while (id < count && values[id] != text) ++id;
      if (id == count) {
        if (count == values.size()) values.emplace_back();
        values[count++].assign(text);
      }
    }
    rows.push_back(id);
  }
};

// The loans a thread takes at a time, from loan `first` (0 for the first of
// the call).
constexpr std::size_t kLoansABatch = 16;
struct LoanBatch {
  std::size_t first = 0;
  std::size_t count = 0;
};

// One loan's outcome, read on a worker thread: the book's rows as columns,
// the numbers read, so that only whole columns are appended in input order.
struct LoanColumns {
  BookLoan loan;
  // Why the frame cannot hold the loan's rows although the book figured it
  // (an amount beyond a cent column); the loan then has one error row.
  std::string frame_error;
  std::size_t rows = 0;
  std::vector<LoanTexts> texts;  // by text column
  // By number column: each row's value, and whether its field is empty.
  std::vector<std::vector<std::int64_t>> numbers;
  std::vector<std::vector<std::uint8_t>> empty;
  std::string unquoted;  // a quoted field without its quotes
  LoanBatch batch;       // the first of a batch's results: which loans it holds
};

// A column of the frame as it grows: blocks of a fixed size, so that no
// growth copies what is there already; copied once, whole, into its array.
template <typename T>
class GrowingColumn {
 public:
  void append(const T* values, std::size_t count) {
    while (count > 0) {
      if (blocks_.empty() || blocks_.back().size() == kBlock) blocks_.emplace_back().reserve(kBlock);
      std::vector<T>& block = blocks_.back();
      const std::size_t taken = std::min(count, kBlock - block.size());
      block.insert(block.end(), values, values + taken);
      values += taken;
      count -= taken;
    }
  }
  void append(const std::vector<T>& values) { append(values.data(), values.size()); }
  void append_copies(std::size_t count, T value) {
    for (std::size_t i = 0; i < count; ++i) append(&value, 1);
  }
  std::size_t size() const {
    return blocks_.empty() ? 0 : (blocks_.size() - 1) * kBlock + blocks_.back().size();
  }
  void copy_to(T* out) const {
    for (const std::vector<T>& block : blocks_) out = std::copy(block.begin(), block.end(), out);
  }
  template <typename Each>
  void for_each(Each&& each) const {
    for (const std::vector<T>& block : blocks_)
      for (const T& value : block) each(value);
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;
  std::vector<std::vector<T>> blocks_;
};

class ScheduleColumns {
 public:
  ScheduleColumns() : texts_(book_columns().texts), numbers_(book_columns().numbers), empty_(numbers_.size()) {}

  // The loan's rows, appended after those of the loans before it.
  void append(std::size_t loan_index, const LoanColumns& loan) {
    loan_of_row_.append_copies(loan.rows, static_cast<std::int64_t>(loan_index));
    for (std::size_t t = 0; t < texts_.size(); ++t) {
      const LoanTexts& local = loan.texts[t];
      global_.clear();
      for (std::size_t v = 0; v < local.count; ++v) global_.push_back(text_id(t, local.values[v]));
      ids_.clear();
      for (const std::uint32_t id : local.rows) ids_.push_back(global_[id]);
      texts_[t].rows.append(ids_);
    }
    for (std::size_t n = 0; n < numbers_.size(); ++n) {
      numbers_[n].append(loan.numbers[n]);
      empty_[n].append(loan.empty[n]);
    }
    if (!loan.loan.figured || !loan.frame_error.empty()) {
      errors_.push_back(Error{loan_index, loan.loan.column, loan.loan.value,
                              loan.frame_error.empty() ? loan.loan.reason : loan.frame_error,
                              loan.frame_error.empty() && !loan.loan.column.empty()});
    }
  }

  // The columns as a dict for the frame: each text column an object array
  // of str and None, each number column a pair (int64 values, bool mask of
  // the empty ones), "loan" the place of each row's loan in the input, and
  // "errors" a list of (loan, column, value, reason) of the loans that were
  // not figured (column and value None but for a refused value).
  py::dict to_python() const {
    const BookColumns& columns = book_columns();
    py::dict out;
    out["loan"] = as_array(loan_of_row_);
    for (std::size_t c = 0; c < columns.names.size(); ++c) {
      const std::size_t slot = columns.slots[c];
      if (columns.forms[c] == FieldForm::kText) {
        out[py::str(frame_name(c))] = text_array(slot);
      } else {
        py::array_t<bool> mask(static_cast<py::ssize_t>(empty_[slot].size()));
        bool* to = mask.mutable_data();
        empty_[slot].for_each([&to](std::uint8_t empty) { *to++ = empty != 0; });
        out[py::str(frame_name(c))] = py::make_tuple(as_array(numbers_[slot]), mask);
      }
    }
    py::list errors;
    for (const Error& e : errors_) {
      py::object column = py::none(), value = py::none();
      if (e.refused) {
        column = py::str(e.column);
        value = decoded(e.value);
      }
      errors.append(py::make_tuple(e.loan, column, value, decoded(e.reason)));
    }
    out["errors"] = errors;
    return out;
  }

 private:
  struct Error {
    std::size_t loan;
    std::string column;
    std::string value;
    std::string reason;
    bool refused;
  };
  // The distinct texts of one column, each once, with the id of each row's.
  struct TextColumn {
    std::vector<std::string> values;
    std::unordered_map<std::string, std::uint32_t> ids;
    GrowingColumn<std::uint32_t> rows;
  };

  std::uint32_t text_id(std::size_t slot, const std::string& text) {
    TextColumn& t = texts_[slot];
    const auto [at, added] = t.ids.try_emplace(text, static_cast<std::uint32_t>(t.values.size()));
    if (added) t.values.push_back(text);
    return at->second;
  }

  static py::object decoded(const std::string& text) {
    if (text.empty()) return py::none();
    // The loan book writes well-formed UTF-8; a stray byte is kept visible.
    PyObject* str = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
    if (str == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(str);
  }

  py::array text_array(std::size_t slot) const {
    const TextColumn& t = texts_[slot];
    std::vector<py::object> objects;
    objects.reserve(t.values.size());
    for (const std::string& value : t.values) objects.push_back(decoded(value));
    py::array array(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(t.rows.size())});
    auto** to = static_cast<PyObject**>(array.mutable_data());
    t.rows.for_each([&](std::uint32_t id) {
      PyObject* object = objects[id].ptr();
      Py_INCREF(object);
      Py_XDECREF(*to);
      *to++ = object;
    });
    return array;
  }

  static py::array_t<std::int64_t> as_array(const GrowingColumn<std::int64_t>& values) {
    py::array_t<std::int64_t> array(static_cast<py::ssize_t>(values.size()));
    values.copy_to(array.mutable_data());
    return array;
  }

  GrowingColumn<std::int64_t> loan_of_row_;
  std::vector<TextColumn> texts_;
  std::vector<GrowingColumn<std::int64_t>> numbers_;
  std::vector<GrowingColumn<std::uint8_t>> empty_;
  std::vector<std::uint32_t> global_;  // a loan's text ids in its column, reused
  std::vector<std::uint32_t> ids_;     // a loan's rows' text ids, reused
  std::vector<Error> errors_;
};

// Reads the book's rows of one loan into `out`: each text, and each number
// and amount read. An amount beyond a cent column makes the loan one error
// row (frame_error) with the texts of its first row.
void read_rows(LoanColumns& out) {
  const BookColumns& columns = book_columns();
  const std::size_t width = columns.names.size();
  out.texts.resize(columns.texts);
  out.numbers.resize(columns.numbers);
  out.empty.resize(columns.numbers);
  for (LoanTexts& texts : out.texts) texts.clear();
  for (auto& numbers : out.numbers) numbers.clear();
  for (auto& empty : out.empty) empty.clear();
  out.rows = 0;
  out.frame_error.clear();
  const std::string_view rows = out.loan.rows;
  std::string_view field;
  for (std::size_t at = 0; at < rows.size(); ++out.rows) {
    for (std::size_t c = 0; c < width; ++c) {
      if (next_field(rows, at, out.unquoted, field) != (c + 1 == width))
        throw std::logic_error("a row of the loan book of the wrong width");
      const std::size_t slot = columns.slots[c];
      std::optional<std::int64_t> value;
      switch (columns.forms[c]) {
        case FieldForm::kText:
          out.texts[slot].add(field);
          continue;
        case FieldForm::kInteger:
          value = integer_of(field);
          // The export writes whole months, years and numbers; anything
          // else would not be one.
          if (!field.empty() && !value)
            out.frame_error = columns.names[c] + " " + std::string(field) + " is no whole number an int64 column holds";
          break;
        case FieldForm::kCents:
          value = cents_of(field);
          if (!field.empty() && !value) out.frame_error = kCentsBeyondRange;
          break;
      }
      out.numbers[slot].push_back(value.value_or(0));
      out.empty[slot].push_back(value ? 0 : 1);
    }
  }
  if (out.frame_error.empty() || out.rows == 0) return;

  // One error row: the loan's texts as its first row has them.
  for (std::size_t c = 0; c < width; ++c) {
    if (columns.forms[c] != FieldForm::kText) continue;
    const int column = static_cast<int>(c);
    LoanTexts& texts = out.texts[columns.slots[c]];
    std::string text = texts.values[texts.rows.front()];
    if (column == columns.kind)
      text = "error";
    else if (column == columns.reason)
      text = out.frame_error;
    else if (column != columns.loan_id && column != columns.borrower && column != columns.loan_type)
      text.clear();
    texts.clear();
    texts.add(text);
  }
  for (auto& numbers : out.numbers) numbers.assign(1, 0);
  for (auto& empty : out.empty) empty.assign(1, 1);
  out.rows = 1;
}

// figure_book(names, columns, first_number, jobs): the loans whose column
// names[j] holds columns[j] (a list of one value per loan), loan i being
// number first_number + i of its book (its loan_id when there is no
// loan_id column), figured on `jobs` threads. Returns the dict of
// ScheduleColumns::to_python. Raises ValueError for a book whose columns
// the loan book refuses, TypeError for a value of the wrong type.
py::dict figure_book(const std::vector<std::string>& names, const py::list& columns, long first_number,
                     unsigned jobs) {
  std::optional<LoanBook> book;
  try {
    book.emplace(names);
  } catch (const BookError& error) {
    throw py::value_error(error.what());
  }
  const BookCells cells = read_cells(names, columns);
  ScheduleColumns out;
  {
    py::gil_scoped_release released;
    // The loans go to the threads a few at a time, as the loan book's own
    // program hands them out, and a few batches a thread are read ahead.
    std::size_t next_loan = 0;
    run_ordered<LoanBatch, std::array<LoanColumns, kLoansABatch>>(
        jobs, static_cast<std::size_t>(jobs) * 2,
        [&](LoanBatch& batch) {
          batch.first = next_loan;
          batch.count = std::min(kLoansABatch, cells.loans - next_loan);
          next_loan += batch.count;
          return batch.count > 0;
        },
        [&](const LoanBatch& batch, std::array<LoanColumns, kLoansABatch>& loans) {
          for (std::size_t i = 0; i < batch.count; ++i) {
            const std::size_t loan = batch.first + i;
            book->figure(cells.loan(loan), first_number + static_cast<long>(loan), loans[i].loan);
            read_rows(loans[i]);
          }
          loans[0].batch = batch;
        },
        [&](const std::array<LoanColumns, kLoansABatch>& loans) {
          const LoanBatch& batch = loans[0].batch;
          for (std::size_t i = 0; i < batch.count; ++i) out.append(batch.first + i, loans[i]);
        });
  }
  return out.to_python();
}

// check_columns(names): raises ValueError, as figure_book does, for column
// names the loan book refuses.
void check_columns(const std::vector<std::string>& names) {
  try {
    LoanBook book(names);
  } catch (const BookError& error) {
    throw py::value_error(error.what());
  }
}

// The columns of a schedule frame and their pandas dtypes.
std::vector<std::pair<std::string, std::string>> frame_columns() {
  std::vector<std::pair<std::string, std::string>> columns;
  for (std::size_t c = 0; c < book_columns().names.size(); ++c)
    columns.emplace_back(frame_name(c), book_columns().forms[c] == FieldForm::kText ? "object" : "Int64");
  return columns;
}

std::vector<std::string> input_columns() {
  const std::span<const std::string> known = LoanBook::known_columns();
  return std::vector<std::string>(known.begin(), known.end());
}

}  // namespace
}  // namespace amortize

PYBIND11_MODULE(_amortize, m) {
  m.doc() = "The figuring of the loan book, for the Python module amortize.";
  m.def("figure_book", &amortize::figure_book, py::arg("names"), py::arg("columns"), py::arg("first_number"),
        py::arg("jobs"));
  m.def("check_columns", &amortize::check_columns, py::arg("names"));
  m.def("frame_columns", &amortize::frame_columns,
        "The columns of a schedule frame and their dtypes, in order: the loan book's output columns, each "
        "amount's as NAME_cents.");
  m.def("input_columns", &amortize::input_columns, "The columns a loan may have.");
}
