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
#include <thread>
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
//
// A quoted field, `at` on its opening quote, is read apart
// (quoted_field): `at` moves past its closing quote.
std::string_view quoted_field(std::string_view rows, std::size_t& at, std::string& unquoted) {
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
  return unquoted;
}

inline bool next_field(std::string_view rows, std::size_t& at, std::string& unquoted, std::string_view& field) {
  const std::size_t size = rows.size();
  if (at < size && rows[at] == '"') {
    field = quoted_field(rows, at, unquoted);
  } else {
    // Most fields: a few bytes up to the next comma or CR.
    const char* const text = rows.data();
    std::size_t end = at;
    while (end < size && text[end] != ',' && text[end] != '\r') ++end;
    field = std::string_view(text + at, end - at);
    at = end;
  }
  if (at < size && rows[at] == ',') {
    ++at;
    return false;
  }
  if (at + 1 < size && rows[at] == '\r' && rows[at + 1] == '\n') {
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
  // Up to 18 digits cannot pass an int64: no check a digit.
  constexpr std::size_t kSafeDigits = 18;
  if (text.size() - 1 <= kSafeDigits) {
    std::int64_t cents = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (i == point) continue;
      const auto digit = static_cast<unsigned>(text[i] - '0');
      if (digit > 9) return std::nullopt;
      cents = cents * 10 + static_cast<std::int64_t>(digit);
    }
    return negative ? -cents : cents;
  }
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

// One loan's outcome, read on a worker thread and kept until the frame's
// columns are filled: the book's rows as columns, the numbers read.
struct LoanRows {
  std::size_t rows = 0;
  std::vector<LoanTexts> texts;  // by text column
  // By number column: each row's value, and whether its field is empty.
  std::vector<std::vector<std::int64_t>> numbers;
  std::vector<std::vector<std::uint8_t>> empty;
  // Set in input order: the first row's place in the frame, and the id in
  // its frame column of each text of `texts`.
  std::size_t first_row = 0;
  std::vector<std::vector<std::uint32_t>> text_ids;
};

// What a loan that was not figured leaves besides its row.
struct UnfiguredLoan {
  std::size_t loan;
  std::string column;  // with `value`, the refused cell; empty otherwise
  std::string value;
  std::string reason;
};

// What a worker thread reuses from loan to loan.
struct LoanScratch {
  BookLoan loan;
  std::string unquoted;  // a quoted field without its quotes
};

// Reads the book's rows of one loan (`scratch.loan`) into `out`: each text,
// and each number and amount read. Returns why the frame cannot hold the
// rows although the book figured them (an amount beyond a cent column), the
// loan then having one error row with the texts of its first row; else "".
std::string read_rows(LoanScratch& scratch, LoanRows& out) {
  const BookColumns& columns = book_columns();
  const std::size_t width = columns.names.size();
  const std::string_view rows = scratch.loan.rows;
  // Every row ends in CR LF, and only a quoted text holds another LF: room
  // for every row at once.
  const auto lines = static_cast<std::size_t>(std::count(rows.begin(), rows.end(), '\n'));
  out.texts.resize(columns.texts);
  out.numbers.resize(columns.numbers);
  out.empty.resize(columns.numbers);
  for (LoanTexts& texts : out.texts) texts.rows.reserve(lines);
  for (auto& numbers : out.numbers) numbers.reserve(lines);
  for (auto& empty : out.empty) empty.reserve(lines);
  out.rows = 0;
  std::string frame_error;
  std::string_view field;
  for (std::size_t at = 0; at < rows.size(); ++out.rows) {
    for (std::size_t c = 0; c < width; ++c) {
      if (next_field(rows, at, scratch.unquoted, field) != (c + 1 == width))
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
            frame_error = columns.names[c] + " " + std::string(field) + " is no whole number an int64 column holds";
          break;
        case FieldForm::kCents:
          value = cents_of(field);
          if (!field.empty() && !value) frame_error = kCentsBeyondRange;
          break;
      }
      out.numbers[slot].push_back(value.value_or(0));
      out.empty[slot].push_back(value ? 0 : 1);
    }
  }
  if (frame_error.empty() || out.rows == 0) return frame_error;

  // One error row: the loan's texts as its first row has them.
  for (std::size_t c = 0; c < width; ++c) {
    if (columns.forms[c] != FieldForm::kText) continue;
    const int column = static_cast<int>(c);
    LoanTexts& texts = out.texts[columns.slots[c]];
    std::string text = texts.values[texts.rows.front()];
    if (column == columns.kind)
      text = "error";
    else if (column == columns.reason)
      text = frame_error;
    else if (column != columns.loan_id && column != columns.borrower && column != columns.loan_type)
      text.clear();
    texts.clear();
    texts.add(text);
  }
  for (auto& numbers : out.numbers) numbers.assign(1, 0);
  for (auto& empty : out.empty) empty.assign(1, 1);
  out.rows = 1;
  return frame_error;
}

// The rows of every loan of a call, kept loan by loan as the threads read
// them, then set in place in input order (place()), then copied into the
// frame's arrays at once (to_python()).
class ScheduleColumns {
 public:
  explicit ScheduleColumns(std::size_t loans) : loans_(loans), texts_(book_columns().texts) {}

  LoanRows& loan(std::size_t i) { return loans_[i]; }

  // Loan i, after those before it: where its rows go, its texts' ids.
  void place(std::size_t i) {
    LoanRows& loan = loans_[i];
    loan.first_row = rows_;
    rows_ += loan.rows;
    loan.text_ids.resize(texts_.size());
    for (std::size_t t = 0; t < texts_.size(); ++t) {
      loan.text_ids[t].clear();
      for (std::size_t v = 0; v < loan.texts[t].count; ++v)
        loan.text_ids[t].push_back(text_id(t, loan.texts[t].values[v]));
    }
  }

  void add_error(UnfiguredLoan error) { errors_.push_back(std::move(error)); }

  // The columns as a dict for the frame: each text column an object array
  // of str and None, each number column a pair (int64 values, bool mask of
  // the empty ones), "loan" the place of each row's loan in the input, and
  // "errors" a list of (loan, column, value, reason) of the loans that were
  // not figured (column and value None but for a refused value). The
  // arrays are filled on `jobs` threads, without the GIL.
  py::dict to_python(unsigned jobs) {
    const BookColumns& columns = book_columns();
    const auto size = static_cast<py::ssize_t>(rows_);
    py::array_t<std::int64_t> loan_of_row(size);
    std::vector<py::array_t<std::int64_t>> numbers;
    std::vector<py::array_t<bool>> empty;
    std::vector<py::array> objects;
    // Each text column's distinct texts, one str each, by id.
    std::vector<std::vector<py::object>> strs(columns.texts);
    for (std::size_t n = 0; n < columns.numbers; ++n) {
      numbers.emplace_back(size);
      empty.emplace_back(size);
    }
    for (std::size_t t = 0; t < columns.texts; ++t) {
      // numpy leaves a new object array without data all NULL; the rows'
      // str objects are set into it below.
      objects.emplace_back(py::dtype("O"), std::vector<py::ssize_t>{size});
      for (const std::string& value : texts_[t].values) strs[t].push_back(decoded(value));
    }
    {
      Fill fill{loan_of_row.mutable_data(), {}, {}, {}, {}};
      for (auto& a : numbers) fill.numbers.push_back(a.mutable_data());
      for (auto& a : empty) fill.empty.push_back(a.mutable_data());
      for (auto& a : objects) fill.objects.push_back(static_cast<PyObject**>(a.mutable_data()));
      for (const auto& column : strs) {
        fill.strs.emplace_back();
        for (const py::object& str : column) fill.strs.back().push_back(str.ptr());
      }
      std::vector<std::vector<std::vector<Py_ssize_t>>> uses;
      {
        py::gil_scoped_release released;
        uses = fill_in_parallel(fill, jobs);
      }
      // The references the rows took, counted on the threads, taken at
      // once; the GIL was released while the arrays were filled, but every
      // str was held by `strs` all along.
      for (const auto& counted : uses)
        for (std::size_t t = 0; t < counted.size(); ++t)
          for (std::size_t v = 0; v < counted[t].size(); ++v)
            if (counted[t][v] > 0) Py_SET_REFCNT(fill.strs[t][v], Py_REFCNT(fill.strs[t][v]) + counted[t][v]);
    }
    loans_.clear();
    loans_.shrink_to_fit();

    py::dict out;
    out["loan"] = loan_of_row;
    for (std::size_t c = 0; c < columns.names.size(); ++c) {
      const std::size_t slot = columns.slots[c];
      if (columns.forms[c] == FieldForm::kText)
        out[py::str(frame_name(c))] = objects[slot];
      else
        out[py::str(frame_name(c))] = py::make_tuple(numbers[slot], empty[slot]);
    }
    py::list errors;
    for (const UnfiguredLoan& e : errors_) {
      py::object column = py::none(), value = py::none();
      if (!e.column.empty()) {
        column = py::str(e.column);
        value = decoded(e.value);
      }
      errors.append(py::make_tuple(e.loan, column, value, decoded(e.reason)));
    }
    out["errors"] = errors;
    return out;
  }

 private:
  // The distinct texts of one column, each once, by id.
  struct TextColumn {
    std::vector<std::string> values;
    std::unordered_map<std::string, std::uint32_t> ids;
  };
  // Where the arrays' data are.
  struct Fill {
    std::int64_t* loan_of_row;
    std::vector<std::int64_t*> numbers;
    std::vector<bool*> empty;
    std::vector<PyObject**> objects;           // by text column, each row's str
    std::vector<std::vector<PyObject*>> strs;  // by text column, the str of each id
  };
  // By text column, how many rows of a thread's share have each id's str.
  using TextUses = std::vector<std::vector<Py_ssize_t>>;

  std::uint32_t text_id(std::size_t slot, const std::string& text) {
    TextColumn& t = texts_[slot];
    const auto [at, added] = t.ids.try_emplace(text, static_cast<std::uint32_t>(t.values.size()));
    if (added) t.values.push_back(text);
    return at->second;
  }

  // Copies loans [from, to) into the arrays, each at its place; counts in
  // `uses` the rows that point at each str. Touches no reference count.
  void fill_loans(const Fill& fill, std::size_t from, std::size_t to, TextUses& uses) const {
    uses.resize(fill.strs.size());
    for (std::size_t t = 0; t < fill.strs.size(); ++t) uses[t].assign(fill.strs[t].size(), 0);
    for (std::size_t i = from; i < to; ++i) {
      const LoanRows& loan = loans_[i];
      const std::size_t at = loan.first_row;
      std::fill_n(fill.loan_of_row + at, loan.rows, static_cast<std::int64_t>(i));
      for (std::size_t n = 0; n < fill.numbers.size(); ++n) {
        std::copy(loan.numbers[n].begin(), loan.numbers[n].end(), fill.numbers[n] + at);
        for (std::size_t r = 0; r < loan.rows; ++r) fill.empty[n][at + r] = loan.empty[n][r] != 0;
      }
      for (std::size_t t = 0; t < fill.objects.size(); ++t) {
        const std::vector<std::uint32_t>& global = loan.text_ids[t];
        const std::vector<std::uint32_t>& local = loan.texts[t].rows;
        PyObject** to_row = fill.objects[t] + at;
        for (std::size_t r = 0; r < loan.rows; ++r) {
          const std::uint32_t id = global[local[r]];
          to_row[r] = fill.strs[t][id];
          ++uses[t][id];
        }
      }
    }
  }

  std::vector<TextUses> fill_in_parallel(const Fill& fill, unsigned jobs) const {
    const std::size_t share = (loans_.size() + jobs - 1) / std::max(jobs, 1u);
    std::vector<TextUses> uses((loans_.size() + std::max<std::size_t>(share, 1) - 1) / std::max<std::size_t>(share, 1) + 1);
    std::vector<std::thread> threads;
    std::size_t part = 1;
    for (std::size_t from = share; from < loans_.size(); from += share, ++part)
      threads.emplace_back([this, &fill, &uses, from, share, part] {
        fill_loans(fill, from, std::min(from + share, loans_.size()), uses[part]);
      });
    fill_loans(fill, 0, std::min(share, loans_.size()), uses[0]);
    for (std::thread& thread : threads) thread.join();
    return uses;
  }

  static py::object decoded(const std::string& text) {
    if (text.empty()) return py::none();
    // The loan book writes well-formed UTF-8; a stray byte is kept visible.
    PyObject* str = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
    if (str == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(str);
  }

  std::vector<LoanRows> loans_;
  std::size_t rows_ = 0;
  std::vector<TextColumn> texts_;
  std::vector<UnfiguredLoan> errors_;
};

// The loans a thread takes at a time, from loan `first` (0 for the first of
// the call).
constexpr std::size_t kLoansABatch = 16;
struct LoanBatch {
  std::size_t first = 0;
  std::size_t count = 0;
};

// What a thread hands on for a batch: which loans, and those not figured.
struct BatchDone {
  LoanBatch batch;
  LoanScratch scratch;
  std::vector<UnfiguredLoan> errors;
};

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
  ScheduleColumns out(cells.loans);
  // No more threads than batches of loans.
  jobs = static_cast<unsigned>(std::clamp<std::size_t>((cells.loans + kLoansABatch - 1) / kLoansABatch, 1,
                                                      std::max(jobs, 1u)));
  {
    py::gil_scoped_release released;
    // The loans go to the threads a few at a time, as the loan book's own
    // program hands them out, and a few batches a thread are read ahead.
    std::size_t next_loan = 0;
    run_ordered<LoanBatch, BatchDone>(
        jobs, static_cast<std::size_t>(jobs) * 2,
        [&](LoanBatch& batch) {
          batch.first = next_loan;
          batch.count = std::min(kLoansABatch, cells.loans - next_loan);
          next_loan += batch.count;
          return batch.count > 0;
        },
        [&](const LoanBatch& batch, BatchDone& done) {
          done.batch = batch;
          done.errors.clear();
          for (std::size_t loan = batch.first; loan < batch.first + batch.count; ++loan) {
            BookLoan& figured = done.scratch.loan;
            book->figure(cells.loan(loan), first_number + static_cast<long>(loan), figured);
            const std::string frame_error = read_rows(done.scratch, out.loan(loan));
            if (!figured.figured)
              done.errors.push_back(UnfiguredLoan{loan, figured.column, figured.value, figured.reason});
            else if (!frame_error.empty())
              done.errors.push_back(UnfiguredLoan{loan, {}, {}, frame_error});
          }
        },
        [&](const BatchDone& done) {
          for (std::size_t loan = done.batch.first; loan < done.batch.first + done.batch.count; ++loan)
            out.place(loan);
          for (const UnfiguredLoan& error : done.errors) out.add_error(error);
        });
  }
  return out.to_python(jobs);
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
