Attribute VB_Name = "TarnwickArrays"
' tarnwick_arrays.bas -- the tarnwick calls over whole VB arrays, for VB6 and
' VBA (32-bit and 64-bit Office). Import it beside tarnwick.bas, which it
' calls; it is optional. Each function takes the arrays themselves and works
' out every count from LBound and UBound, so no count can be larger than its
' array, and any Option Base or lower bound works.
'
' - A dynamic array that was never ReDim'd (or was Erased) counts as 0
'   elements: the call does nothing and returns 0.
' - An array too small for what the call writes (colours, colour words, the
'   view, the quads) raises run-time error 9, "Subscript out of range",
'   before the library is called: nothing is written.
' - Arrays of one dimension only: a pool (0 To 99), colours (0 To 4 * n - 1),
'   the view (0 To 15). One of more dimensions (a view (0 To 3, 0 To 3))
'   raises run-time error 5, "Invalid procedure call or argument"; pass it
'   to the Declares of tarnwick.bas as its first element, m(0, 0).
Option Explicit

' The number of elements of an array of one dimension; 0 for a dynamic
' array that holds none. An array of more dimensions raises error 5: the
' first dimension alone is not the whole array.
Public Function TarnwickParticleCount(twArray() As Particle) As Long
    Dim twSecond As Long
    On Error GoTo twNone
    TarnwickParticleCount = UBound(twArray) - LBound(twArray) + 1
    twSecond = LBound(twArray, 2)
    On Error GoTo 0
    Err.Raise 5, "TarnwickParticleCount", "an array of one dimension only"
twNone:
End Function

Public Function TarnwickKeyCount(twArray() As ColorKey) As Long
    Dim twSecond As Long
    On Error GoTo twNone
    TarnwickKeyCount = UBound(twArray) - LBound(twArray) + 1
    twSecond = LBound(twArray, 2)
    On Error GoTo 0
    Err.Raise 5, "TarnwickKeyCount", "an array of one dimension only"
twNone:
End Function

Public Function TarnwickQuadCount(twArray() As BillboardVertex) As Long
    Dim twSecond As Long
    On Error GoTo twNone
    TarnwickQuadCount = UBound(twArray) - LBound(twArray) + 1
    twSecond = LBound(twArray, 2)
    On Error GoTo 0
    Err.Raise 5, "TarnwickQuadCount", "an array of one dimension only"
twNone:
End Function

Public Function TarnwickSingleCount(twArray() As Single) As Long
    Dim twSecond As Long
    On Error GoTo twNone
    TarnwickSingleCount = UBound(twArray) - LBound(twArray) + 1
    twSecond = LBound(twArray, 2)
    On Error GoTo 0
    Err.Raise 5, "TarnwickSingleCount", "an array of one dimension only"
twNone:
End Function

Public Function TarnwickLongCount(twArray() As Long) As Long
    Dim twSecond As Long
    On Error GoTo twNone
    TarnwickLongCount = UBound(twArray) - LBound(twArray) + 1
    twSecond = LBound(twArray, 2)
    On Error GoTo 0
    Err.Raise 5, "TarnwickLongCount", "an array of one dimension only"
twNone:
End Function

Public Function TarnwickByteCount(twArray() As Byte) As Long
    Dim twSecond As Long
    On Error GoTo twNone
    TarnwickByteCount = UBound(twArray) - LBound(twArray) + 1
    twSecond = LBound(twArray, 2)
    On Error GoTo 0
    Err.Raise 5, "TarnwickByteCount", "an array of one dimension only"
twNone:
End Function

' The records of the pool whose alive is 1: those VBPSysCreateBB draws.
Public Function TarnwickLiveCount(twPool() As Particle) As Long
    Dim twAt As Long, twLive As Long
    If TarnwickParticleCount(twPool) = 0 Then Exit Function
    For twAt = LBound(twPool) To UBound(twPool)
        If twPool(twAt).alive = 1 Then twLive = twLive + 1
    Next twAt
    TarnwickLiveCount = twLive
End Function

' VBPSysSpawn over the whole pool. Returns the number of records it covered.
Public Function TarnwickSpawn(twPool() As Particle, ByVal twMaxNew As Long, _
        ByVal twLifeBase As Single, ByVal twLifeSpread As Single, _
        twBasePosition As Vec3, twBaseVelocity As Vec3, twBaseAngularVelocity As Vec3, _
        twPositionSpread As Vec3, twVelocitySpread As Vec3, twAngularSpread As Vec3) As Long
    Dim twCount As Long
    twCount = TarnwickParticleCount(twPool)
    If twCount = 0 Then Exit Function
    VBPSysSpawn twPool(LBound(twPool)), twCount, twMaxNew, twLifeBase, twLifeSpread, _
        twBasePosition, twBaseVelocity, twBaseAngularVelocity, twPositionSpread, _
        twVelocitySpread, twAngularSpread
    TarnwickSpawn = twCount
End Function

' VBPSysCalc over the whole pool. Returns the number of records it covered.
Public Function TarnwickCalc(twPool() As Particle, twAcceleration As Vec3, _
        twAngularAcceleration As Vec3, ByVal twDt As Single) As Long
    Dim twCount As Long
    twCount = TarnwickParticleCount(twPool)
    If twCount = 0 Then Exit Function
    VBPSysCalc twPool(LBound(twPool)), twCount, twAcceleration, twAngularAcceleration, twDt
    TarnwickCalc = twCount
End Function

' VBPSysRem over the whole pool. Returns the number of records it covered.
Public Function TarnwickRem(twPool() As Particle) As Long
    Dim twCount As Long
    twCount = TarnwickParticleCount(twPool)
    If twCount = 0 Then Exit Function
    VBPSysRem twPool(LBound(twPool)), twCount
    TarnwickRem = twCount
End Function

' VBPSysColor: a colour for every record of the pool from the keys (their
' number less one is the segment count VBPSysColor takes; fewer than 2 keys
' colour nothing), 4 Singles per record into twColors. Returns the number of
' records coloured.
Public Function TarnwickColor(twKeys() As ColorKey, twColors() As Single, twPool() As Particle) As Long
    Dim twCount As Long, twKeyTotal As Long
    twCount = TarnwickParticleCount(twPool)
    twKeyTotal = TarnwickKeyCount(twKeys)
    If twCount = 0 Or twKeyTotal < 2 Then Exit Function
    If TarnwickSingleCount(twColors) \ 4 < twCount Then
        Err.Raise 9, "TarnwickColor", "twColors needs 4 Singles for each of the pool's records"
    End If
    VBPSysColor twKeys(LBound(twKeys)), twKeyTotal - 1, twColors(LBound(twColors)), twCount, _
        twPool(LBound(twPool))
    TarnwickColor = twCount
End Function

' VBPSysCreateBB: 6 vertices into twQuadVertices for every live record of
' the pool, from one colour word per record and a view of 16 Singles in row
' order. Returns the number of quads written.
Public Function TarnwickCreateBB(twPool() As Particle, twPackedColors() As Long, _
        twView() As Single, ByVal twSize As Single, twQuadVertices() As BillboardVertex) As Long
    Dim twCount As Long, twLive As Long
    twCount = TarnwickParticleCount(twPool)
    If twCount = 0 Then Exit Function
    twLive = TarnwickLiveCount(twPool)
    If TarnwickLongCount(twPackedColors) < twCount Then
        Err.Raise 9, "TarnwickCreateBB", "twPackedColors needs a colour word for each of the pool's records"
    End If
    If TarnwickSingleCount(twView) < 16 Then
        Err.Raise 9, "TarnwickCreateBB", "twView needs 16 Singles"
    End If
    If TarnwickQuadCount(twQuadVertices) \ 6 < twLive Then
        Err.Raise 9, "TarnwickCreateBB", "twQuadVertices needs 6 vertices for each live particle"
    End If
    If twLive = 0 Then Exit Function
    TarnwickCreateBB = VBPSysCreateBB(twPool(LBound(twPool)), twCount, _
        twPackedColors(LBound(twPackedColors)), twView(LBound(twView)), twSize, _
        twQuadVertices(LBound(twQuadVertices)))
End Function

' VBcompress of the whole of twSource (none: an empty stream) at twLevel
' (-1, zlib's default 6, or 0 to 9). Returns the zlib stream, from index 0.
' A result other than twOK raises vbObjectError + 1000 - the result (1002
' for twStreamError, -2; 1004 for twMemError, -4).
Public Function TarnwickCompress(twSource() As Byte, Optional ByVal twLevel As Long = -1) As Byte()
    Dim twStream() As Byte, twNothing(0 To 0) As Byte
    Dim twCount As Long, twRoom As Long, twResult As Long
    twCount = TarnwickByteCount(twSource)
    twRoom = twCount + twCount \ 1000 + 13
    ReDim twStream(0 To twRoom - 1)
    If twCount = 0 Then
        twResult = VBcompress(twStream(0), twRoom, twNothing(0), 0, twLevel)
    Else
        twResult = VBcompress(twStream(0), twRoom, twSource(LBound(twSource)), twCount, twLevel)
    End If
    If twResult <> twOK Then
        Err.Raise vbObjectError + 1000 - twResult, "TarnwickCompress", "VBcompress refused"
    End If
    ReDim Preserve twStream(0 To twRoom - 1)
    TarnwickCompress = twStream
End Function

' VBdecompress of the whole of twStream into twLength bytes, the length the
' data had before TarnwickCompress (the stream does not hold it; keep it
' beside the stream). Returns the bytes, from index 0; for twLength 0 an
' array of none (TarnwickByteCount 0). A result other than twOK raises
' vbObjectError + 1000 - the result (1005: twLength is too small, or the
' stream is cut short; 1003: not a zlib stream); a negative twLength error 5.
Public Function TarnwickDecompress(twStream() As Byte, ByVal twLength As Long) As Byte()
    Dim twData() As Byte, twNothing(0 To 0) As Byte
    Dim twCount As Long, twRoom As Long, twResult As Long
    If twLength < 0 Then Err.Raise 5, "TarnwickDecompress", "twLength is negative"
    twCount = TarnwickByteCount(twStream)
    twRoom = twLength
    If twLength = 0 Then
        If twCount = 0 Then
            twResult = VBdecompress(twNothing(0), twRoom, twNothing(0), 0)
        Else
            twResult = VBdecompress(twNothing(0), twRoom, twStream(LBound(twStream)), twCount)
        End If
    Else
        ReDim twData(0 To twLength - 1)
        If twCount = 0 Then
            twResult = VBdecompress(twData(0), twRoom, twNothing(0), 0)
        Else
            twResult = VBdecompress(twData(0), twRoom, twStream(LBound(twStream)), twCount)
        End If
    End If
    If twResult <> twOK Then
        Err.Raise vbObjectError + 1000 - twResult, "TarnwickDecompress", "VBdecompress refused"
    End If
    If twRoom <> twLength Then
        Err.Raise vbObjectError + 1000 - twBufError, "TarnwickDecompress", "the stream expands to fewer bytes than twLength"
    End If
    TarnwickDecompress = twData
End Function
