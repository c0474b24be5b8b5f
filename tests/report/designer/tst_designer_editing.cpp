// Editing on the designer's page with the mouse, the keys and the menus: every edit is one
// undo step, and undo and redo give back exactly the earlier and the later template.
#include "DesignerHarness.h"

#include "report/designer/DataPanel.h"
#include "report/template/TemplateFormat.h"

#include <QMimeData>
#include <QUndoStack>

using namespace designer_test;

namespace
{
// Each value names one edit that perform() makes and checks; the data rows of
// editsUndoAndRedoExactly pass it as an int, and the test casts it back with Op(op).
enum Op {
    MoveFree,
    MoveSnapped,
    MoveAllOneStep,
    MoveIntoHeader,
    ResizeByHandle,
    ArrowMoves,
    ShiftArrowResizes,
    CtrlArrowFine,
    AlignLeft,
    SameWidth,
    DeleteKey,
    BringToFront,
    BandLowerEdge,
    InsertGroupHeader,
    DeleteBand,
    InsertRectangle,
    CopyPaste,
};

// The snap step that expected positions are rounded to: a snapped coordinate x becomes round(x /
// grid()) * grid(), so MoveSnapped expects round(50 / grid()) * grid() for a left edge dragged to
// 50.
double grid()
{
    return mmToPx(2);
}
} // namespace

// Each test opens a Session over listTemplate(). Band 0 holds two objects, the first at left 10
// and the second at 150. Band 1 is 30 px high and holds Memo1 at (10, 4, 100×20) and Memo2 at left
// 150. The page has three bands; the expected numbers below follow from this layout.
class TstDesignerEditing : public QObject
{
    Q_OBJECT

private:
    // Band 1, index 0; the third field is false for a normal object and true for a kept
    // placeholder, as used in keptElementsShowAsPlaceholders.
    const ObjectRef memo1{1, 0, false};
    const ObjectRef memo2{1, 1, false};
    const ObjectRef title1{0, 0, false};

    // Makes one edit through the session and checks its direct effect. A failing QCOMPARE returns
    // only from this function, so the caller must ask QTest::currentTestFailed before it goes on.
    void perform(Op op, Session& s)
    {
        ReportDocument* doc = s.doc();
        // Snapping starts on (MoveSnapped relies on that), so triggering snapAction once turns it
        // off and lets drags land on exact pixels.
        auto noSnap = [&] { s.trigger("snapAction"); };
        // Returns a copy of the object, read again after each edit, so a compare always sees the
        // current model.
        auto m = [&](int band, int index) { return doc->band(band).objects[size_t(index)]; };
        switch (op) {
        case MoveFree:
            noSnap();
            // The view maps one screen pixel to one template pixel here, so a drag of (40, 3)
            // moves Memo1 from (10, 4) to (50, 7).
            s.drag(s.centreOf(memo1), s.centreOf(memo1) + QPoint(40, 3));
            QCOMPARE(m(1, 0).left, 50.0);
            QCOMPARE(m(1, 0).top, 7.0);
            break;
        case MoveSnapped:
            s.drag(s.centreOf(memo1), s.centreOf(memo1) + QPoint(40, 0));
            // The resulting position is snapped, not the offset: left 10 + 40 = 50 and top 4 each
            // round to the nearest grid multiple.
            QCOMPARE(m(1, 0).left, std::round(50 / grid()) * grid());
            QCOMPARE(m(1, 0).top, std::round(4 / grid()) * grid());
            break;
        case MoveAllOneStep:
            noSnap();
            // Select all takes both objects of band 0 and both of band 1. Dragging any one of them
            // moves all four by (12, 2): 10 becomes 22, 150 becomes 162, and Memo1's top goes from
            // 4 to 6.
            s.trigger("selectAllAction");
            QCOMPARE(doc->selection().objects.size(), size_t(4));
            s.drag(s.centreOf(memo2), s.centreOf(memo2) + QPoint(12, 2));
            QCOMPARE(m(0, 0).left, 22.0);
            QCOMPARE(m(0, 1).left, 162.0);
            QCOMPARE(m(1, 0).top, 6.0);
            QCOMPARE(m(1, 1).left, 162.0);
            break;
        case MoveIntoHeader: {
            noSnap();
            // startY is Memo1's top in scene coordinates. The drag goes up by startY - headerY -
            // 6, so the object's new scene top is headerY + 6: 6 px into band 0. The object is
            // then appended to band 0 at index 2, and the selection follows it.
            const double startY = s.scene()->bandOrigin(1).y() + 4;
            const double headerY = s.scene()->bandOrigin(0).y();
            s.drag(s.centreOf(memo1), s.centreOf(memo1) - QPoint(0, int(startY - headerY) - 6));
            QCOMPARE(doc->band(0).objects.size(), size_t(3));
            QCOMPARE(doc->band(1).objects.size(), size_t(1));
            QCOMPARE(m(0, 2).name, QStringLiteral("Memo1"));
            QCOMPARE(m(0, 2).top, 6.0);
            QCOMPARE(doc->selection().objects, std::vector<ObjectRef>({{0, 2, false}}));
            break;
        }
        case ResizeByHandle: {
            noSnap();
            s.click(s.centreOf(memo1));
            // Memo1's box in band 1 is (10, 4, 100×20), so its bottom-right handle sits at (110,
            // 24). Dragging that handle by (20, 6) gives 120×26 and leaves the left edge at 10.
            const QPoint corner = s.at(1, QPointF(110, 24));
            s.drag(corner, corner + QPoint(20, 6));
            QCOMPARE(m(1, 0).width, 120.0);
            QCOMPARE(m(1, 0).height, 26.0);
            QCOMPARE(m(1, 0).left, 10.0);
            break;
        }
        case ArrowMoves:
            // Each plain arrow press moves the object by one grid step. The caller's undo count of
            // 1 shows that the four presses merge into a single undo step.
            s.click(s.centreOf(memo1));
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(s.viewport(), Qt::Key_Right);
            QTest::keyClick(s.viewport(), Qt::Key_Down);
            QCOMPARE(m(1, 0).left, 10 + 3 * grid());
            QCOMPARE(m(1, 0).top, 4 + grid());
            break;
        case ShiftArrowResizes:
            s.click(s.centreOf(memo1));
            // Shift+Right grows the width by one grid step per press while the left edge stays
            // put: 100 + 2 * grid().
            QTest::keyClick(s.viewport(), Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClick(s.viewport(), Qt::Key_Right, Qt::ShiftModifier);
            QCOMPARE(m(1, 0).width, 100 + 2 * grid());
            QCOMPARE(m(1, 0).left, 10.0);
            break;
        case CtrlArrowFine:
            s.click(s.centreOf(memo1));
            // Ctrl+arrow ignores the grid and moves one pixel, so the top goes from 4 to 5.
            QTest::keyClick(s.viewport(), Qt::Key_Down, Qt::ControlModifier);
            QCOMPARE(m(1, 0).top, 5.0);
            break;
        case AlignLeft:
            // The first object selected is the one the others align to.
            s.click(s.centreOf(memo2));
            s.click(s.centreOf(title1), Qt::ControlModifier);
            s.click(s.centreOf(memo1), Qt::ControlModifier);
            QCOMPARE(doc->selection().objects.size(), size_t(3));
            s.trigger("alignLeftAction");
            // Memo2, selected first, sits at left 150, so the other two selected objects move to
            // 150 as well.
            QCOMPARE(m(0, 0).left, 150.0);
            QCOMPARE(m(1, 0).left, 150.0);
            QCOMPARE(m(1, 1).left, 150.0);
            break;
        case SameWidth:
            // Memo1 is the first object selected, so Memo2 takes its width of 100 and keeps its
            // own left edge of 150.
            s.click(s.centreOf(memo1));
            s.click(s.centreOf(memo2), Qt::ControlModifier);
            s.trigger("sameWidthAction");
            QCOMPARE(m(1, 1).width, 100.0);
            QCOMPARE(m(1, 1).left, 150.0);
            break;
        case DeleteKey:
            // Deleting Memo2 leaves Memo1 as the only object of band 1, still at index 0.
            s.click(s.centreOf(memo2));
            QTest::keyClick(s.viewport(), Qt::Key_Delete);
            QCOMPARE(doc->band(1).objects.size(), size_t(1));
            QCOMPARE(m(1, 0).name, QStringLiteral("Memo1"));
            break;
        case BringToFront:
            // Bringing an object to front moves it to the last index of its band. The selection is
            // rewritten to the new index {1, 1}.
            s.click(s.centreOf(memo1));
            s.trigger("bringToFrontAction");
            QCOMPARE(m(1, 1).name, QStringLiteral("Memo1"));
            QCOMPARE(doc->selection().objects, std::vector<ObjectRef>({{1, 1, false}}));
            break;
        case BandLowerEdge: {
            noSnap();
            // Band 1 is 30 px high, so the point (300, 30) in band coordinates lies on its lower
            // edge; dragging it down 20 px makes the band 50 high.
            const QPoint edge = s.at(1, QPointF(300, 30));
            s.drag(edge, edge + QPoint(0, 20));
            QCOMPARE(doc->band(1).height, 50.0);
            break;
        }
        case InsertGroupHeader:
            // The inserted group header lands at index 1, between the header and the data band,
            // and becomes the selected band.
            s.trigger("insertBand3");
            QCOMPARE(doc->page().bands.size(), size_t(4));
            QCOMPARE(doc->band(1).type, Band::GroupHeader);
            QCOMPARE(doc->selection().band.index, 1);
            break;
        case DeleteBand:
            // A point 8 px above band 2's origin selects that band, as the next compare checks.
            // Delete then removes the whole band, leaving two.
            s.click(s.at(2, QPointF(300, -8)));
            QCOMPARE(doc->selection().band.index, 2);
            QTest::keyClick(s.viewport(), Qt::Key_Delete);
            QCOMPARE(doc->page().bands.size(), size_t(2));
            break;
        case InsertRectangle:
            // The insert tool stays active until one click places the shape. Snapping is still on,
            // so the left edge of 300 is rounded to the grid, and the first shape is named Shape1.
            s.trigger("insertRectAction");
            QVERIFY(s.view()->insertToolActive());
            s.click(s.at(1, QPointF(300, 5)));
            QVERIFY(!s.view()->insertToolActive());
            QCOMPARE(doc->band(1).objects.size(), size_t(3));
            QCOMPARE(m(1, 2).type, ReportObject::Shape);
            QCOMPARE(m(1, 2).left, std::round(300 / grid()) * grid());
            QCOMPARE(m(1, 2).name, QStringLiteral("Shape1"));
            break;
        case CopyPaste:
            // The pasted copy takes the next free memo name, Memo3, because Memo1 and Memo2 exist
            // already. It keeps the copied object's text.
            s.click(s.centreOf(memo1));
            s.trigger("copyAction");
            s.trigger("pasteAction");
            QCOMPARE(doc->band(1).objects.size(), size_t(3));
            QCOMPARE(m(1, 2).name, QStringLiteral("Memo3"));
            QCOMPARE(m(1, 2).text, m(1, 0).text);
            break;
        }
    }

private slots:
    void editsUndoAndRedoExactly_data()
    {
        // The data rows hold Op as an int.
        QTest::addColumn<int>("op");
        QTest::addRow("mouse move without snap") << int(MoveFree);
        QTest::addRow("mouse move snapped to the grid") << int(MoveSnapped);
        QTest::addRow("moving four objects is one step") << int(MoveAllOneStep);
        QTest::addRow("moved into the band above") << int(MoveIntoHeader);
        QTest::addRow("resize by the corner handle") << int(ResizeByHandle);
        QTest::addRow("arrow keys join into one step") << int(ArrowMoves);
        QTest::addRow("shift+arrow resizes") << int(ShiftArrowResizes);
        QTest::addRow("ctrl+arrow moves a pixel") << int(CtrlArrowFine);
        QTest::addRow("align left") << int(AlignLeft);
        QTest::addRow("same width") << int(SameWidth);
        QTest::addRow("delete key") << int(DeleteKey);
        QTest::addRow("bring to front") << int(BringToFront);
        QTest::addRow("band lower edge") << int(BandLowerEdge);
        QTest::addRow("insert group header") << int(InsertGroupHeader);
        QTest::addRow("delete band") << int(DeleteBand);
        QTest::addRow("insert rectangle") << int(InsertRectangle);
        QTest::addRow("copy and paste") << int(CopyPaste);
    }

    void editsUndoAndRedoExactly()
    {
        QFETCH(int, op);
        Report report;
        report.reportTemplate() = listTemplate();
        Session s(report);
        ReportDocument* doc = s.doc();
        QUndoStack* undo = doc->undoStack();
        // A copy of the model taken before the edit; undo must restore exactly this value.
        const ReportTemplate before = doc->model();
        perform(Op(op), s);
        // The failure was already recorded inside perform; continuing would compare the undo stack
        // of an edit that did not happen.
        if (QTest::currentTestFailed())
            return;
        // Each edit, even a multi-object drag or repeated arrow presses, must push exactly one
        // undo command.
        QCOMPARE(undo->count(), 1);
        QVERIFY(doc->isModified());
        const ReportTemplate after = doc->model();
        QVERIFY(!(after == before));
        // The undo action's text must name the edit, so it may not be empty.
        QVERIFY(!s.window->action(QStringLiteral("undoAction"))->text().isEmpty());
        s.trigger("undoAction");
        // Undo must give back the model exactly and clear the modified flag, since the document is
        // back at its loaded state.
        QVERIFY(doc->model() == before);
        QVERIFY(!doc->isModified());
        s.trigger("redoAction");
        QVERIFY(doc->model() == after);
        // The scene mirrors the model after each step.
        for (size_t b = 0; b < doc->page().bands.size(); ++b)
            for (const ObjectRef& r : doc->allObjects(int(b))) {
                // After redo, every object of every band must have a scene item, and its box must
                // equal the model's rectangle for that object.
                ObjectItem* item = s.scene()->objectItem(r);
                QVERIFY(item);
                QCOMPARE(item->boxInBand(), doc->objectRect(r));
            }
    }

    void undoNamesTheEdit()
    {
        Report report;
        report.reportTemplate() = listTemplate();
        Session s(report);
        // Deleting Memo2 makes the undo action's text join the undo label with the edit's name.
        s.click(s.centreOf(memo2));
        QTest::keyClick(s.viewport(), Qt::Key_Delete);
        QCOMPARE(s.window->action(QStringLiteral("undoAction"))->text(),
                 QStringLiteral("실행 취소 삭제"));
        // Ctrl+Z undoes and Ctrl+Shift+Z redoes. Ctrl+Y, after another undo, also redoes, so both
        // redo shortcuts work on the window.
        QTest::keyClick(s.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(s.doc()->band(1).objects.size(), size_t(2));
        QTest::keyClick(s.window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(s.doc()->band(1).objects.size(), size_t(1));
        QTest::keyClick(s.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(s.window.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(s.doc()->band(1).objects.size(), size_t(1));
    }

    void selectsByClickCtrlClickAndRubberBand()
    {
        Report report;
        report.reportTemplate() = listTemplate();
        Session s(report);
        ReportDocument* doc = s.doc();
        s.click(s.centreOf(memo1));
        QCOMPARE(doc->selection().objects, std::vector<ObjectRef>({memo1}));
        // Ctrl+click adds an object to the selection, and Ctrl+click on an already selected object
        // removes it again.
        s.click(s.centreOf(memo2), Qt::ControlModifier);
        QCOMPARE(doc->selection().objects, std::vector<ObjectRef>({memo1, memo2}));
        s.click(s.centreOf(memo1), Qt::ControlModifier);
        QCOMPARE(doc->selection().objects, std::vector<ObjectRef>({memo2}));
        // A rubber band from an empty spot of the header down into the data band catches
        // the objects it touches.
        s.drag(s.at(0, QPointF(2, 1)), s.at(1, QPointF(60, 10)));
        QCOMPARE(doc->selection().objects, std::vector<ObjectRef>({title1, memo1}));
        // Tab goes on to the next object, Shift+Tab back.
        s.click(s.centreOf(memo1));
        QTest::keyClick(s.viewport(), Qt::Key_Tab);
        QCOMPARE(doc->selection().objects, std::vector<ObjectRef>({memo2}));
        QTest::keyClick(s.viewport(), Qt::Key_Backtab);
        QCOMPARE(doc->selection().objects, std::vector<ObjectRef>({memo1}));
        // A click on an empty band spot selects the band.
        s.click(s.at(1, QPointF(400, 15)));
        QVERIFY(doc->selection().objects.empty());
        QCOMPARE(doc->selection().band.index, 1);
    }

    void droppedFieldBecomesTextAndHeaderTitle_data()
    {
        // Dropping into the master data band (1) also adds a title to header band 0, bringing it
        // to 3 objects. Dropping into the page footer (2) adds only the value, so the header keeps
        // its 2 objects.
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("headerObjects");
        QTest::addRow("master data band: value and title") << 1 << 3;
        QTest::addRow("page footer: value only") << 2 << 2;
    }

    void droppedFieldBecomesTextAndHeaderTitle()
    {
        QFETCH(int, band);
        QFETCH(int, headerObjects);
        // Three rows whose data set has four columns; the fourth, handphone, is the field dragged
        // below.
        MemoryDataSource rows = customerRows(3);
        Report report;
        report.reportTemplate() = listTemplate();
        report.setDataSource(&rows, QStringLiteral("RPTDB"));
        DesignerOptions options;
        // The title placed in the header for the handphone field comes from this map.
        options.fieldTitles.insert(QStringLiteral("handphone"), QStringLiteral("휴대폰"));
        Session s(report, options);
        // Snapping goes off so that the dropped field lands at exactly x = 300.
        s.trigger("snapAction");
        // The data panel lists the bound data set's columns.
        DataPanel* panel = s.window->dataPanel();
        QCOMPARE(panel->topLevelItem(0)->text(0), QStringLiteral("RPTDB"));
        QCOMPARE(panel->topLevelItem(0)->childCount(), 4);
        QCOMPARE(panel->topLevelItem(0)->child(3)->text(0), QStringLiteral("handphone"));
        const ReportTemplate before = s.doc()->model();

        std::unique_ptr<QMimeData> data(
            panel->fieldMimeData(panel->topLevelItem(0)->child(3)->text(0)));
        // The view must accept the enter and move events before it takes the drop, so all three
        // events are sent in turn to the same point.
        const QPoint target = s.at(band, QPointF(300, 5));
        QDragEnterEvent enter(target, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(s.viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(target, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(s.viewport(), &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(target, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(s.viewport(), &drop);

        const Band& b = s.doc()->band(band);
        const ReportObject& value = b.objects.back();
        QCOMPARE(value.text, QStringLiteral("[RPTDB.\"handphone\"]"));
        // Within the rounding of a mouse position to whole screen pixels.
        QVERIFY2(std::abs(value.left - 300) < 0.5, qPrintable(QString::number(value.left)));
        // The new column sits in the row of the band's other columns.
        if (band == 1)
            QCOMPARE(value.top, 4.0);
        // A title is added to band 0 only for a drop into the data band.
        QCOMPARE(s.doc()->band(0).objects.size(), size_t(headerObjects));
        if (headerObjects == 3) {
            QCOMPARE(s.doc()->band(0).objects.back().text, QStringLiteral("휴대폰"));
            // The title is placed at the same left edge as its value column.
            QCOMPARE(s.doc()->band(0).objects.back().left, value.left);
        }
        // The value and its title count as one undo step, and undoing that step restores the
        // earlier model.
        QCOMPARE(s.doc()->undoStack()->count(), 1);
        s.trigger("undoAction");
        QVERIFY(s.doc()->model() == before);
    }

    void keptElementsShowAsPlaceholders()
    {
        Report report;
        QVERIFY(report.loadTemplate(QStringLiteral(REPORT_TEST_DATA "/rich.fr3")));
        const ReportTemplate original = report.reportTemplate();
        Session s(report);
        ReportDocument* doc = s.doc();
        // Finds the master data band's index; if there were several, the last one wins.
        int master = -1;
        for (size_t i = 0; i < doc->page().bands.size(); ++i)
            if (doc->page().bands[i].type == Band::MasterData)
                master = int(i);
        QVERIFY(master >= 0);
        // An object kind the engine does not know stays a placeholder; a bar code is an
        // object of its own.
        QCOMPARE(doc->page().bands[size_t(master)].objects.back().type, ReportObject::Barcode);
        // Index 0 among the master band's kept elements, with the flag marking it as a placeholder
        // rather than an ordinary object.
        const ObjectRef unknown{master, 0, true};
        QVERIFY(doc->placeholder(unknown));
        QCOMPARE(doc->placeholder(unknown)->name, QStringLiteral("TfrxCellularTextView"));
        QVERIFY(s.scene()->objectItem(unknown));
        QCOMPARE(doc->placeholderBands().size(), size_t(1));
        QVERIFY(s.scene()->bandItem(doc->placeholderBands().front()));

        // Moving the placeholder changes its position and nothing else of it.
        s.trigger("snapAction");
        // With snapping off, a drag of 10 px moves the placeholder from Left 400 to 410. The
        // expected node is the original kept element with only Left rewritten.
        s.drag(s.centreOf(unknown), s.centreOf(unknown) + QPoint(10, 0));
        const XmlNode& moved = *doc->placeholder(unknown);
        XmlNode expected =
            original.pages[0].bands[size_t(master)].kept.children[size_t(unknown.index)];
        expected.setAttribute(QStringLiteral("Left"), QStringLiteral("410"));
        QCOMPARE(moved, expected);

        // Saved and read back, everything the designer does not edit is kept as it was.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rich.fr3"));
        // After saving and reading back, the file must equal the edited model, and the kept parts
        // of the page and the report must equal those first loaded.
        QVERIFY(s.window->saveTo(path));
        TemplateFormat format;
        auto reread = format.readFile(path);
        QVERIFY2(reread, qPrintable(format.errorString()));
        QVERIFY(*reread == doc->model());
        QCOMPARE(reread->pages[0].kept, original.pages[0].kept);
        QCOMPARE(reread->kept, original.kept);

        // Placeholders can be deleted.
        s.click(s.centreOf(unknown));
        s.trigger("deleteAction");
        QVERIFY(!doc->placeholder(unknown));
        doc->selectBand(doc->placeholderBands().front());
        s.trigger("deleteAction");
        QVERIFY(doc->placeholderBands().empty());
    }
};

// Creates the application object that the designer widgets need and runs every private slot as a
// test.
QTEST_MAIN(TstDesignerEditing)
#include "tst_designer_editing.moc"
