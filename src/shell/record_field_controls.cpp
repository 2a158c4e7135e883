/*
 * Turns a table of field rows into Qt controls that show one record of the game and write edits
 * back to it. buildUnplaced makes a row's control and label, then hooks its handler; build also
 * places them in a grid. readAndLoad remembers the record's address, copies its bytes and has
 * showRow fill the controls. An edit goes through the handler set in bind to a write at the
 * remembered address. Showing must not count as editing, so selectors and check boxes listen to
 * user-only signals and multi-line boxes check the loading flag.
 */
#include "shell/record_field_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "link/game_watcher.h"
#include "link/prompt_sounds.h"
#include "shell/box_number.h"
#include "shell/catalog_selector.h"
#include "shell/control_names.h"
#include "shell/gbk_text.h"
#include "shell/line_breaks.h"
#include "shell/selector_name.h"
#include "shell/value_box.h"
#include "shell/write_origins.h"

using record_field::Kind;
using record_field::Sound;

namespace {

// The item data role of every selector: catalog models keep the id there too.
constexpr int kDataRole = Qt::UserRole;

bool IsSelector(Kind kind) {
  return kind == Kind::Index || kind == Kind::Data || kind == Kind::Flags;
}
// A single-line text counts as a box, so buildRow has to ask this before it tests for Kind::Text,
// which then means a multi-line one.
bool IsBox(const RecordField& field) {
  return field.kind == Kind::Number || field.kind == Kind::Float || field.kind == Kind::Linked ||
         (field.kind == Kind::Text && !field.multiLine);
}

QString FloatText(float value, bool wholeNumber) {
  // Nine significant digits are enough to get the same float back, at the price of showing 0.1f as
  // 0.100000001. Seven keep whole numbers tidy: 1234567 prints in full, while 12345678 turns into
  // exponent form.
  return QString::number(static_cast<double>(value), 'g', wholeNumber ? 7 : 9);
}

// A float typed into a box: text that is no number counts as 0, as for integer boxes.
float BoxFloat(const QString& text) {
  bool ok = false;
  const float value = text.trimmed().toFloat(&ok);
  return ok ? value : 0.0f;
}

}  // namespace

// Once built, a row has one of box, area, selector and check set, and control points to that same
// widget. Before that, and for a row without a container, all pointers are null. The widgets
// belong to their container, not to this struct.
struct RecordFieldControls::Row {
  QWidget* control = nullptr;
  QLabel* label = nullptr;
  ValueBox* box = nullptr;
  QPlainTextEdit* area = nullptr;
  CatalogSelector* selector = nullptr;
  QCheckBox* check = nullptr;
  bool loading = false;  // a multi-line box being shown, not edited
  QStringList breaks;    // the line breaks of the text a multi-line box last showed
};

RecordFieldControls::RecordFieldControls(RecordFieldTable table, const EditorContext& context)
    : table_(table), context_(context), span_(SpanOf(table)), rows_(table.size()) {}

// Defined here because destroying the vector of rows needs the full Row type, which the header
// only declares.
RecordFieldControls::~RecordFieldControls() = default;

void RecordFieldControls::build(std::span<QWidget* const> sections, int pairsPerLine) {
  const std::vector<int> pairs(sections.size(), pairsPerLine);
  build(sections, pairs);
}

void RecordFieldControls::build(std::span<QWidget* const> sections,
                                std::span<const int> pairsPerSection) {
  std::vector<int> placed(sections.size(), 0);  // pairs placed in each section so far
  std::vector<int> firstLines(sections.size(), -1);
  for (int row = 0; row < rowCount(); ++row) {
    const size_t section = field(row).section;
    QWidget* container = section < sections.size() ? sections[section] : nullptr;
    // A row whose section has no container gets no control; load passes over it and the getters
    // return nullptr for it.
    if (!container) continue;
    // A count below 1 becomes 1, since the line and column are found by dividing by it.
    const int pairsPerLine =
        std::max(section < pairsPerSection.size() ? pairsPerSection[section] : 2, 1);
    buildUnplaced(row, container);

    auto* grid = qobject_cast<QGridLayout*>(container->layout());
    if (!grid) grid = new QGridLayout(container);
    // New rows go below whatever the section held before.
    if (firstLines[section] < 0) firstLines[section] = grid->count() > 0 ? grid->rowCount() : 0;
    const int firstLine = firstLines[section];
    Row& r = rows_[static_cast<size_t>(row)];
    if (r.area) {
      // The label starts on the next unused line and the box goes below it. With 2 pairs to a line
      // and 3 placed, the label lands on firstLine + 2 and the box on firstLine + 3; placed then
      // becomes 8, so the next pair starts at firstLine + 4, column 0.
      const int line = firstLine + (placed[section] + pairsPerLine - 1) / pairsPerLine;
      if (r.label) grid->addWidget(r.label, line, 0, 1, 2 * pairsPerLine);
      grid->addWidget(r.area, line + 1, 0, 1, 2 * pairsPerLine);
      placed[section] = (line + 2 - firstLine) * pairsPerLine;
      continue;
    }
    // Each pair is two grid columns wide: with 2 pairs to a line, the fourth pair (3 placed before
    // it) goes to firstLine + 1, columns 2 and 3.
    const int line = firstLine + placed[section] / pairsPerLine;
    const int column = 2 * (placed[section] % pairsPerLine);
    if (r.label) {
      grid->addWidget(r.label, line, column);
      grid->addWidget(r.control, line, column + 1);
    } else {
      // A control without a label (a check box, a selector beside its box) takes the whole
      // slot, so that every slot of a line is two columns wide.
      grid->addWidget(r.control, line, column, 1, 2);
    }
    ++placed[section];
  }
}

QWidget* RecordFieldControls::buildUnplaced(int row, QWidget* container) {
  if (row < 0 || row >= rowCount() || !container) return nullptr;
  // The order matters: bind chooses the handler by which of the row's pointers buildRow has set.
  buildRow(row, container);
  bind(row);
  return control(row);
}

void RecordFieldControls::buildRow(int row, QWidget* container) {
  const RecordField& f = field(row);
  Row& r = rows_[static_cast<size_t>(row)];
  const QString caption = QString::fromUtf8(f.caption);
  if (IsBox(f)) {
    r.box = new ValueBox(container);
    r.box->setReadOnly(f.readOnly);
    r.control = r.box;
  } else if (f.kind == Kind::Text) {
    r.area = new QPlainTextEdit(container);
    r.area->setReadOnly(f.readOnly);
    r.control = r.area;
  } else if (IsSelector(f.kind)) {
    r.selector = new CatalogSelector(container);
    r.control = r.selector;
    fillEntries(row);
  } else {
    r.check = new QCheckBox(caption, container);
    r.control = r.check;
  }
  const QString name = f.name ? QString::fromUtf8(f.name) : caption;
  // A check box shows the caption itself, so it gets no label.
  if (!r.check && !caption.isEmpty()) {
    r.label = new QLabel(caption, container);
    // A caption shared by several rows (one per participant, say) cannot name each of them: such
    // a row is named by its own name through a hidden label of its own.
    if (name == caption) {
      r.label->setBuddy(r.control);
    } else {
      NameControl(r.control, name);
    }
  }
  if (r.selector) {
    NameSelector(r.selector, name);  // the description keeps it once an entry shows
  } else {
    r.control->setAccessibleName(name);
  }
}

void RecordFieldControls::fillEntries(int row) {
  const RecordField& f = field(row);
  QComboBox* selector = rows_[static_cast<size_t>(row)].selector;
  const QString caption = f.entriesAfterCaption ? QString::fromUtf8(f.caption) : QString();
  int index = 0;
  // A plain entry carries its own position as data: the first gets 0, the next 1. Entries from
  // dataEntries follow them and carry the values given in the table.
  for (const char* entry : f.entries)
    selector->addItem(caption + QString::fromUtf8(entry), index++);
  for (const record_field::DataEntry& entry : f.dataEntries) {
    selector->addItem(QString::fromUtf8(entry.text), entry.data);
  }
}

void RecordFieldControls::bind(int row) {
  const RecordField& f = field(row);
  Row& r = rows_[static_cast<size_t>(row)];
  // A read-only row gets no handler at all. The handlers below capture the row number and look the
  // row up again when they run.
  if (f.readOnly) return;
  if (r.box) {
    r.box->setWriteAction([this, row](const QString& text) { writeBox(row, text); });
  } else if (r.area) {
    // textChanged also fires when the program sets the text. applyText relies on that to get its
    // write, and showRow has to raise the loading flag to avoid one.
    QObject::connect(r.area, &QPlainTextEdit::textChanged, r.area, [this, row] {
      const Row& self = rows_[static_cast<size_t>(row)];
      if (self.loading) return;
      OriginScope scope(ControlOrigin(self.area));
      // The text box gives its lines back with plain newlines, so the breaks noted when the text
      // was shown are handed over with the new text.
      writeBox(row, WithLineBreaks(self.area->toPlainText(), self.breaks));
    });
  } else if (r.selector) {
    // activated fires for a user's choice and not for setCurrentIndex, so loading a record writes
    // nothing here.
    QObject::connect(r.selector, &QComboBox::activated, r.selector, [this, row](int entry) {
      if (mayWrite && !mayWrite(row)) return;
      const RecordField& f = field(row);
      QComboBox* selector = rows_[static_cast<size_t>(row)].selector;
      OriginScope scope(ControlOrigin(selector));
      // An entry without data counts as 0. The value matters to Data rows; Index and Flags rows
      // are written from the entry number.
      const QVariant data = selector->itemData(entry, kDataRole);
      WriteFieldEntry(target(), f, entry, data.isValid() ? data.toInt() : 0);
      // The selector already reports the new entry when this runs, so a linked box writes its 0 to
      // the place that belongs to the entry just chosen, not to the previous one.
      if (f.link >= 0 && f.link < rowCount()) applyText(f.link, QStringLiteral("0"));
      afterWrite(row);
    });
  } else if (r.check) {
    // Qt has already flipped the check mark when clicked arrives. Like activated, this signal does
    // not fire for setChecked, so the corrections below cannot start another write.
    QObject::connect(r.check, &QCheckBox::clicked, r.check, [this, row] {
      Row& self = rows_[static_cast<size_t>(row)];
      if (mayWrite && !mayWrite(row)) {
        self.check->setChecked(!self.check->isChecked());  // the click changes nothing
        return;
      }
      OriginScope scope(ControlOrigin(self.check));
      // The toggle flips the byte as it is in the game now, not as it was shown. If the game set
      // it after the last load, a click on the unchecked box clears the byte, and the next line
      // takes the check mark away again.
      const ToggleResult result = ToggleField(target(), field(row));
      self.check->setChecked(result.nowSet);
      const Sound sound = field(row).sound;
      if (sound == Sound::None) return;
      // ByKind sounds differ by direction: off when the byte was set before, on otherwise.
      // Sound::On plays the on sound both ways.
      if (sound == Sound::ByKind && result.wasSet) {
        context_.sounds.PlayOff();
      } else {
        context_.sounds.PlayOn();
      }
    });
  }
}

void RecordFieldControls::writeBox(int row, const QString& text) {
  if (mayWrite && !mayWrite(row)) return;
  const RecordField& f = field(row);
  switch (f.kind) {
    case Kind::Number:
      WriteFieldNumber(target(), f, BoxNumber(text));
      break;
    case Kind::Float:
      WriteFieldFloat(target(), f,
                      f.wholeNumber ? static_cast<float>(BoxNumber(text)) : BoxFloat(text));
      break;
    case Kind::Text: {
      // The text may be cut and trimmed on its way to the game. textWritten gets the resulting
      // text rather than the typed one, so a list that shows it agrees with what was sent.
      const std::string written = WriteFieldText(target(), f, QStringToGbk(text));
      if (textWritten) textWritten(row, GbkToQString(written));
      break;
    }
    case Kind::Linked: {
      // In a Linked row, link names the selector whose current entry decides where the number
      // goes. Without such a selector the place is looked up with -1, as for no entry.
      QComboBox* linked = f.link >= 0 && f.link < rowCount() ? selector(f.link) : nullptr;
      WriteLinkedNumber(target(), f, linked ? linked->currentIndex() : -1, BoxNumber(text));
      break;
    }
    default:
      break;
  }
  afterWrite(row);
}

void RecordFieldControls::afterWrite(int row) {
  const RecordField& f = field(row);
  // With ByKind a selector sounds after its write but a box stays silent. Check boxes choose their
  // sound in their own handler and do not come through here.
  const bool plays = f.sound == Sound::On || (f.sound == Sound::ByKind && IsSelector(f.kind));
  if (plays) context_.sounds.PlayOn();
}

void RecordFieldControls::applyText(int row, const QString& text) {
  // Selector and check rows fall through both branches below and stay as they are.
  if (row < 0 || row >= rowCount()) return;
  Row& r = rows_[static_cast<size_t>(row)];
  if (r.box) {
    r.box->applyText(text);
  } else if (r.area) {
    r.area->setPlainText(text);  // textChanged runs the write
  }
}

RecordTarget RecordFieldControls::target() const {
  // Made anew for each write, so handlers hooked once at build time follow later setRecord calls.
  return {context_.memory, context_.game.gamePid, record_};
}

void RecordFieldControls::load(const RecordBytes& record) {
  // Rows are shown in table order. A Linked row reads its selector's current entry, so that
  // selector's row has to stand earlier in the table, or the number is looked up with the entry of
  // the record shown before.
  for (int row = 0; row < rowCount(); ++row) {
    if (rows_[static_cast<size_t>(row)].control && !field(row).skipLoad) showRow(row, record);
  }
}

void RecordFieldControls::readAndLoad(uint32_t address) {
  // The address is kept even when the read fails. The controls then show the failure values of
  // RecordBytes: empty texts, 0 for bytes and -1 for wider numbers.
  setRecord(address);
  load(RecordBytes::Read(context_.memory, context_.game.gamePid, address, span_.first, span_.size));
}

void RecordFieldControls::showRow(int row, const RecordBytes& record) {
  const RecordField& f = field(row);
  Row& r = rows_[static_cast<size_t>(row)];
  int linkedEntry = -1;
  if (f.kind == Kind::Linked && f.link >= 0 && f.link < rowCount() && selector(f.link)) {
    linkedEntry = selector(f.link)->currentIndex();
  }
  const FieldShown shown = ShowField(record, f, linkedEntry);
  switch (f.kind) {
    case Kind::Number:
    case Kind::Linked:
      r.box->showValue(shown.number);
      break;
    case Kind::Float:
      r.box->showText(FloatText(shown.real, f.wholeNumber));
      break;
    case Kind::Text:
      if (r.box) {
        r.box->showText(GbkToQString(shown.text));
      } else {
        const QString text = GbkToQString(shown.text);
        r.breaks = LineBreaksOf(text);
        // setPlainText raises textChanged before it returns. Without the flag the handler would
        // write the text just read straight back to the game.
        r.loading = true;
        r.area->setPlainText(text);
        r.loading = false;
      }
      break;
    case Kind::Index:
    case Kind::Flags:
      // kKeepEntry leaves the present choice alone. For a Flags row with no flag set the entry
      // equals the number of flags, so a selector with one extra entry shows that one.
      if (shown.entry != record_field::kKeepEntry) {
        // An entry the selector does not have shows no entry.
        r.selector->setCurrentIndex(shown.entry < r.selector->count() ? shown.entry : -1);
      }
      break;
    case Kind::Data: {
      if (f.codec.toEntry) {
        // The codec gets the whole record as well as the number, so it can take other fields into
        // account.
        const int entry = f.codec.toEntry(shown.number, record);
        if (entry != record_field::kKeepEntry) {
          r.selector->setCurrentIndex(entry < r.selector->count() ? entry : -1);
        }
        break;
      }
      // The search can be limited to part of the list, and its bounds are clamped to it: first 2
      // and last 5 in a list of 4 search entries 2 and 3. The first match wins; without a match
      // the selector keeps the entry it had.
      const int last = f.searchLast < 0 ? r.selector->count() - 1
                                        : std::min(f.searchLast, r.selector->count() - 1);
      for (int entry = std::max(f.searchFirst, 0); entry <= last; ++entry) {
        const QVariant data = r.selector->itemData(entry, kDataRole);
        if (data.isValid() && data.toInt() == shown.number) {
          r.selector->setCurrentIndex(entry);
          break;
        }
      }
      break;
    }
    case Kind::Toggle:
      r.check->setChecked(shown.checked);
      break;
  }
}

QWidget* RecordFieldControls::control(int row) const {
  // Link numbers can be -1, so an out-of-range row gives nullptr here and in the getters below
  // instead of an error.
  return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].control : nullptr;
}
ValueBox* RecordFieldControls::box(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].box : nullptr;
}
QPlainTextEdit* RecordFieldControls::textArea(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].area : nullptr;
}
QComboBox* RecordFieldControls::selector(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].selector : nullptr;
}
QCheckBox* RecordFieldControls::check(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].check : nullptr;
}
QLabel* RecordFieldControls::label(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].label : nullptr;
}

int RecordFieldControls::rowNamed(const QString& name) const {
  for (int row = 0; row < rowCount(); ++row) {
    // Rows without a control are passed over, and a row renamed by setCaption is found by its new
    // name.
    if (control(row) && control(row)->accessibleName() == name) return row;
  }
  return -1;
}

void RecordFieldControls::setCaption(int row, const QString& caption) {
  // This also turns away row numbers out of range, so the lookup below needs no check of its own.
  // A row built without a label does not gain one.
  if (!control(row)) return;
  Row& r = rows_[static_cast<size_t>(row)];
  if (r.check) r.check->setText(caption);
  if (r.label) r.label->setText(caption);
  if (r.selector) {
    NameSelector(r.selector, caption);
  } else {
    r.control->setAccessibleName(caption);
  }
}

void RecordFieldControls::setModel(int row, CatalogListModel* model) {
  if (row < 0 || row >= rowCount()) return;
  if (CatalogSelector* s = rows_[static_cast<size_t>(row)].selector) {
    // Changing the model can move the current entry; the blocker keeps the selector from
    // signalling that to listeners.
    const QSignalBlocker quiet(s);
    s->showCatalog(model);
  }
}
