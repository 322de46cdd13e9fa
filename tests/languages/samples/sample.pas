{ Sample unit for the Object Pascal highlighter.
  A brace comment may run across lines. }
unit Sample;

{$MODE DELPHI}

interface

uses
  SysUtils, Classes;

type
  (* A small class with every visibility section *)
  TCounter = class(TObject)
  private
    FCount: Integer;
    FName: string;
    procedure SetName(const Value: string);
  protected
    procedure Changed; virtual;
  public
    constructor Create(const AName: string);
    destructor Destroy; override;
    function Next: Integer;
    property Count: Integer read FCount write FCount default 0;
    property Name: string read FName write SetName;
  published
    property Tag: Integer read FCount;
  end;

  TDigits = set of '0'..'9';
  PCounter = ^TCounter;

implementation

const
  CRLF = #13#10;
  TabChar = #$09;
  Mask = $FF00;
  Ratio = 1.5e-3;

constructor TCounter.Create(const AName: string);
begin
  inherited Create;
  FName := AName;
  FCount := 0;
end;

destructor TCounter.Destroy;
begin
  inherited;
end;

procedure TCounter.SetName(const Value: string);
begin
  if Value <> FName then
  begin
    FName := Value;
    Changed;
  end;
end;

procedure TCounter.Changed;
begin
  // nothing to do in the base class
end;

function TCounter.Next: Integer;
var
  I: Integer;
  P: PCounter;
  Read, Public: Boolean; { context words are plain names outside their declarations }
begin
  for I := 1 to 10 do
    if (I mod 2 = 0) and not (I >= 8) then
      Inc(FCount, I shl 1)
    else
      Dec(FCount);
  P := @Self;
  Result := FCount * 2 div 3 + Mask;
  try
    Writeln('It''s ', FName, CRLF, 'done');
  except
    on E: Exception do
      raise;
  end;
  case Result of
    0..9: Result := -Result;
  end;
  while Result <= 0 do Result := Result + 1;
  repeat Dec(Result) until Result < 100;
end;

end.
